/*
 * Decides whether one document is readable and reports each way its two possible copies fail: the
 * plain file and the twin inside a container. checkReadable() loads the plain text first, because
 * the twin's checks need it to word a fallback message and to compare contents. parseError()
 * judges either text and lineAndColumn() turns the parser's offset into a position. The result
 * comes from reading the document through the session's root, not from the problems reported on
 * the way.
 */
#include "sw-check/DocumentChecks.h"

#include "loadxml/Crypto.h"
#include "sw-check/LogTap.h"
#include "sw-check/Report.h"
#include "sw-check/Resolver.h"
#include "sw-check/Session.h"

#include <pugixml.hpp>

#include <sstream>

namespace sw::check {

namespace {

std::string lineAndColumn(const std::string& text, std::ptrdiff_t offset) {
    int line = 1;
    int column = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < std::ptrdiff_t(text.size()); ++i) {
        if (text[std::size_t(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Raw output without a declaration, taken from a parsed tree, leaves out indentation, so two files
// that differ only in layout compare equal. Attribute order still counts.
std::string serialized(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// "" when the text parses, else why not and where.
std::string parseError(const std::string& text) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_string(text.c_str());
    if (result && document.document_element()) {
        return {};
    }
    if (result) {
        return "holds no element";
    }
    return std::string("is not well-formed XML at ") + lineAndColumn(text, result.offset) + ": " +
           result.description();
}

} // namespace

bool checkReadable(const Session& session, Report& report, const std::string& documentPath) {
    const ContentRoot& root = session.root();
    const std::string twin = containerPathFor(documentPath);
    const bool hasTwin = !twin.empty() && root.exists(twin);
    const bool hasPlain = root.exists(documentPath);
    std::string plainText;
    if (hasPlain) {
        const CryptoData bytes = readFileData(documentPath);
        plainText.assign(bytes.begin(), bytes.end());
    }
    if (hasTwin) {
        const LogTap quiet;
        const std::string record = readFromFile(twin, documentPath).toString();
        const std::string problem =
            record.empty() ? "holds no record " + quoted(documentPath) : parseError(record);
        // A twin that fails here is not compared with the plain file; the message mentions the
        // fallback only when a plain file exists.
        if (!problem.empty()) {
            report.add(root.relative(twin), "",
                       problem + (hasPlain ? "; the game reads " + documentPath + " instead" : std::string()),
                       documentPath);
        } else if (hasPlain && parseError(plainText).empty()) {
            // Reached only when both texts parse. A broken plain file gets its own report further
            // down instead of a second one about the difference.
            pugi::xml_document fromTwin;
            pugi::xml_document fromPlain;
            fromTwin.load_string(record.c_str());
            fromPlain.load_string(plainText.c_str());
            if (serialized(fromTwin) != serialized(fromPlain)) {
                report.add(root.relative(twin), "",
                           "differs from " + root.relative(documentPath) + "; the game reads this twin",
                           documentPath);
            }
        }
    }
    if (hasPlain) {
        if (const std::string problem = parseError(plainText); !problem.empty()) {
            report.add(root.relative(documentPath), "", problem, documentPath);
        }
    }
    const LogTap quiet;
    // A twin that merely differs is reported, yet the result is still true as long as the root
    // reads a document with an element.
    return root.read(documentPath)->document_element();
}

} // namespace sw::check
