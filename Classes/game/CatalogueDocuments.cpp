/*
 * Hands parsed documents to the catalogues, from an installed source function when there is one
 * and otherwise from the files, either shared through the loader's cache or parsed anew.
 */
#include "game/CatalogueDocuments.h"

#include "common.h"
#include "loadxml/Crypto.h"
#include "loadxml/xmlLoader.h"

#include <pugixml.hpp>

namespace sw::catalogue {

namespace {

DocumentSource& source() {
    static DocumentSource s;
    return s;
}

} // namespace

Document cached(const std::string& path) {
    // An installed source has the last word: its null answer is returned as it is, without trying
    // the files.
    if (source()) {
        return source()(path);
    }
    if (!isFileExist(path)) {
        return nullptr;
    }
    return xmlLoader::getDoc(path);
}

Document fresh(const std::string& path) {
    if (source()) {
        return source()(path);
    }
    if (!isFileExist(path)) {
        return nullptr;
    }
    return loadDoc("", path);
}

void setDocumentSource(DocumentSource s) {
    source() = std::move(s);
}

} // namespace sw::catalogue
