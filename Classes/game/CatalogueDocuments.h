#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

namespace sw::catalogue {

using Document = std::shared_ptr<const pugi::xml_document>;
// Answers the parsed document at a content path, or null when there is none.
using DocumentSource = std::function<Document(const std::string& path)>;

// The documents the catalogues read. Catalogue files come through the loader's document
// cache; unit files are parsed privately each time, so nothing read from them changes a
// cached description. Both answer null for a file that does not exist (nor its dat/ twin).
Document cached(const std::string& path);
Document fresh(const std::string& path);

// Replaces both readers, so the catalogues can be fed parsed documents without files; an
// empty function restores the files.
void setDocumentSource(DocumentSource source);

} // namespace sw::catalogue
