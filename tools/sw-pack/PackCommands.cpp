/*
 * Packs the XML documents under root/ini into containers under output/dat, and lists or extracts
 * the records of one container. packRoot checks a document before it builds the container, so a
 * malformed one is counted as a failure while the rest go on, and prunes leftover twins last. The
 * two readers share readContainer for the missing-file check and walk the bytes with
 * forEachRecord, whose callback returns whether to go on. Results go to the given stream, problems
 * to tools::inputError.
 */
#include "PackCommands.h"

#include "common/ToolErrors.h"
#include "loadxml/Crypto.h"
#include "system/AtomicFile.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <pugixml.hpp>
#include <vector>

namespace sw::pack {

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = "sw-pack";

// Every file with the extension under dir, relative to it with '/', sorted so runs repeat.
std::vector<std::string> filesUnder(const fs::path& dir, const char* extension, std::error_code& ec) {
    std::vector<std::string> files;
    // A failed step sets ec and ends the loop, so the list may be partial; packRoot checks ec
    // before it trusts the list of documents.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == extension)
            files.push_back(it->path().lexically_relative(dir).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string withoutExtension(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

// Why the game could not read the document from its twin, or "" when it can.
std::string problemWith(const CryptoData& text) {
    // This test comes before the parse so that UTF-16 text gets this message; pugixml detects
    // encodings itself and could accept such a file.
    if (std::find(text.begin(), text.end(), 0) != text.end())
        return "holds a zero byte (UTF-16 or binary?); the game reads text up to it";
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        return "not well-formed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description();
    return "";
}

bool sameDirectory(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // An error, such as an output root that does not exist yet, gives false, so the two then count
    // as different directories.
    return fs::equivalent(a, b, ec);
}

bool readContainer(const std::string& container, CryptoData& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(container, ec)) {
        tools::inputError(kProgram, container + ": no such file");
        return false;
    }
    bytes = readFileData(container);
    return true;
}

} // namespace

int packRoot(const std::string& root, const std::string& output, std::ostream& out) {
    const fs::path ini = fs::path(root) / "ini";
    std::error_code ec;
    if (!fs::is_directory(ini, ec)) {
        return tools::inputError(kProgram, ini.string() + ": not a directory");
    }
    std::vector<std::string> documents = filesUnder(ini, ".xml", ec);
    if (ec) {
        return tools::inputError(kProgram, ini.string() + ": " + ec.message());
    }

    int failures = 0;
    int written = 0;
    for (const std::string& relative : documents) {
        const std::string name = "ini/" + relative;
        const fs::path source = fs::path(root) / name;
        CryptoData text = readFileData(source.string());
        if (std::string problem = problemWith(text); !problem.empty()) {
            tools::inputError(kProgram, source.string() + ": " + problem);
            ++failures;
            continue;
        }
        const fs::path target = fs::path(output) / containerPathFor(name);
        CryptoData container = makeContainer(name, text);
        // The whole container is compared, so an unchanged twin keeps its file time and is not
        // counted as written.
        if (readFileData(target.string()) == container)
            continue;
        fs::create_directories(target.parent_path(), ec);
        if (!writeFileAtomically(target.string(), container)) {
            tools::inputError(kProgram, target.string() + ": cannot be written");
            ++failures;
            continue;
        }
        ++written;
    }

    int removed = 0;
    const fs::path dat = fs::path(output) / "dat";
    // In place, a .dat file without a document may be the only copy of its content, so pruning
    // needs an output root of its own.
    if (!sameDirectory(root, output) && fs::is_directory(dat, ec)) {
        for (const std::string& twin : filesUnder(dat, ".dat", ec)) {
            // The search needs the sorted order filesUnder gives. For the twin "a/b.dat" it looks
            // up "a/b.xml". Malformed documents are in the list too, so a document that fails to
            // parse keeps its earlier twin.
            if (!std::binary_search(documents.begin(), documents.end(), withoutExtension(twin) + ".xml") &&
                fs::remove(dat / twin, ec))
                ++removed;
        }
    }
    out << "sw-pack: " << documents.size() << " documents, " << written << " written, " << removed
        << " removed, " << failures << " failed\n";
    return failures == 0 ? 0 : tools::kExitInputError;
}

int listRecords(const std::string& container, std::ostream& out) {
    CryptoData bytes;
    if (!readContainer(container, bytes))
        return tools::kExitInputError;
    // Records are printed as they are met, so a damaged container still lists those before the
    // damage and then exits with an error.
    bool intact = forEachRecord(bytes, [&](const std::string& name, ByteView body) {
        out << name << '\t' << decode(body).size() << '\n';
        return true;
    });
    if (intact)
        return 0;
    return tools::inputError(kProgram, container + ": damaged, a chunk runs past the end of the file");
}

int extractRecord(const std::string& container, const std::string& name, std::ostream& out) {
    CryptoData bytes;
    if (!readContainer(container, bytes))
        return tools::kExitInputError;
    bool found = false;
    // The walk stops at the first match, hence the separate flag: an empty body is still a record
    // found, and exits with 0 after writing nothing.
    forEachRecord(bytes, [&](const std::string& recordName, ByteView body) {
        if (recordName != name)
            return true;
        CryptoData data = decode(body);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        found = true;
        return false;
    });
    if (found)
        return 0;
    return tools::inputError(kProgram, container + ": no record named " + name);
}

} // namespace sw::pack
