#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace sw::check {

// The resource root as the game sees it with one language: the search paths "mobile/",
// the language code and the root itself, and the documents they hold. Needs the engine's
// file utilities set up for the root (Session does that).
class ContentRoot {
public:
    // `root` ends with "/"; `language` may be empty when the packs name none.
    ContentRoot(std::string root, std::string language);

    const std::string& root() const { return _root; }
    const std::string& language() const { return _language; }
    // "mobile", the language code (when there is one), "".
    std::vector<std::string> searchPaths() const;

    // Every document path "ini/..." some search path holds, as a plain file or as an
    // enciphered twin under "dat/", sorted.
    std::vector<std::string> documents() const;

    // Whether the file exists through the search paths.
    bool exists(const std::string& path) const;
    // The file the game reads for a document: its twin when that holds a document it can
    // parse, else the plain file; relative to the root. Empty when neither exists.
    std::string fileOf(const std::string& documentPath) const;
    // A file found through the search paths, relative to the root; `path` itself when it is
    // not found.
    std::string relative(const std::string& path) const;
    // The document through the game's reader: the twin first, then the plain file; an empty
    // document when neither parses. What the reader logs is left to the document checks.
    std::shared_ptr<pugi::xml_document> read(const std::string& documentPath) const;

private:
    std::string _root;
    std::string _language;
};

} // namespace sw::check
