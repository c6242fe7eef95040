/*
 * Answers which documents and files a resource root holds for one language. Lookups go through the
 * process-wide file utilities, while the document list is gathered by walking the directories of
 * each search path. A document may be a plain file under "ini/" or a twin under "dat/"; both are
 * known by the same "ini/..." path, and `fileOf` tells which of the two is read.
 */
#include "sw-check/ContentRoot.h"

#include "loadxml/Crypto.h"
#include "sw-check/LogTap.h"
#include "sw-check/Text.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

namespace sw::check {

namespace fs = std::filesystem;

namespace {

// Every file under `dir` with the extension, relative to `dir`, with '/' separators.
std::vector<std::string> filesUnder(const fs::path& dir, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    // A search path need not have this directory; a missing one yields an empty list.
    if (!fs::is_directory(dir, ec)) {
        return out;
    }
    // The overloads with an error code do not throw for a directory that cannot be read: the walk
    // ends there with what it has found so far.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), dir, ec).generic_string();
        if (it->is_regular_file(ec) && endsWith(rel, extension)) {
            out.push_back(rel);
        }
    }
    return out;
}

} // namespace

ContentRoot::ContentRoot(std::string root, std::string language)
    : _root(std::move(root)), _language(std::move(language)) {}

std::vector<std::string> ContentRoot::searchPaths() const {
    std::vector<std::string> paths{"mobile"};
    if (!_language.empty()) {
        paths.push_back(_language);
    }
    paths.emplace_back();
    return paths;
}

std::vector<std::string> ContentRoot::documents() const {
    // The set sorts the paths and keeps one entry for a document that several search paths hold,
    // or that exists both plain and as a twin.
    std::set<std::string> found;
    for (const std::string& search : searchPaths()) {
        const fs::path base = fs::path(_root) / search;
        for (const std::string& rel : filesUnder(base / "ini", ".xml")) {
            found.insert("ini/" + rel);
        }
        for (const std::string& rel : filesUnder(base / "dat", ".dat")) {
            // "dat/a/b.dat" is listed as "ini/a/b.xml"; the 4 is the length of ".dat".
            found.insert("ini/" + rel.substr(0, rel.size() - 4) + ".xml");
        }
    }
    return {found.begin(), found.end()};
}

bool ContentRoot::exists(const std::string& path) const {
    return !path.empty() && FileUtils::instance().isFileExist(path);
}

std::string ContentRoot::relative(const std::string& path) const {
    const std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) {
        return path;
    }
    const std::string absoluteRoot = FileUtils::instance().getResourceRoot();
    // A file found outside the root keeps its full path.
    return full.rfind(absoluteRoot, 0) == 0 ? full.substr(absoluteRoot.size()) : full;
}

std::string ContentRoot::fileOf(const std::string& documentPath) const {
    const std::string twin = containerPathFor(documentPath);
    if (!twin.empty() && exists(twin)) {
        // A damaged twin is reported by the document checks.
        const LogTap quiet;
        pugi::xml_document document;
        const std::string text = readFromFile(twin, documentPath).toString();
        // The parsed document is thrown away; parsing only decides whether the twin counts. An
        // empty or unparsable one falls through to the plain file.
        if (!text.empty() && document.load_string(text.c_str())) {
            return relative(twin);
        }
    }
    return exists(documentPath) ? relative(documentPath) : std::string();
}

std::shared_ptr<pugi::xml_document> ContentRoot::read(const std::string& documentPath) const {
    const LogTap quiet;
    return loadDoc("", documentPath);
}

} // namespace sw::check
