#pragma once

#include "game/CatalogueDocuments.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "support/UnitEquipment/GearsBase.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace sw::fuzz {

// The pack's gear, database and tower catalogues, parsed once from the source tree and served
// through the catalogue seam, so units built from fuzzed files read real rows.
inline void servePackCatalogues() {
    static std::map<std::string, catalogue::Document> documents;
    for (const std::string& path : {kGearsFile, kDataBaseFile, kTowersFile}) {
        auto document = std::make_shared<pugi::xml_document>();
        if (!document->load_file((std::string(SW_SOURCE_DIR) + "/content/" + path).c_str())) {
            std::fprintf(stderr, "cannot read the pack's %s\n", path.c_str());
            std::abort();
        }
        documents[path] = document;
    }
    catalogue::setDocumentSource([](const std::string& path) -> catalogue::Document {
        auto found = documents.find(path);
        return found != documents.end() ? found->second : nullptr;
    });
}

} // namespace sw::fuzz
