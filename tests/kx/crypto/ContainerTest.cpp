/*
 * Checks how named texts are stored in container files and how XML documents are loaded from and
 * saved to them. The helpers frame the expected bytes by hand but take each block's encoding from
 * encode() itself, so these tests pin the framing and the lookup, not the cipher. Tests that touch
 * files share a fixture that resets the engine and roots its resources in a temporary directory.
 * One parameterised suite covers record lookup, another the fallback from container to plain file
 * to empty document, and single tests cover failed writes, logging and round trips.
 */
#include "core/Reset.h"
#include "loadxml/Crypto.h"
#include "support/AtomicWriteFault.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sw {
namespace {

// Puts the length in front as four little-endian bytes, built by shifts so that the host's byte
// order does not matter: chunk("abc") gives 03 00 00 00 61 62 63.
std::string chunk(const std::string& bytes) {
    uint32_t n = static_cast<uint32_t>(bytes.size());
    std::string out{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 24)};
    return out + bytes;
}

// Tests that compare whole files need encode() to give the same bytes each time for the same text.
std::string block(const std::string& text) {
    CryptoData encoded = encode(CryptoData(text));
    return std::string(encoded.begin(), encoded.end());
}

// Name and body each carry the length of their encoded form. Nothing counts or ends the records,
// so a container of several is plain concatenation.
std::string record(const std::string& name, const std::string& body) {
    return chunk(block(name)) + chunk(block(body));
}

// Binary mode keeps line ends untouched. A file that cannot be opened gives an empty string, which
// still fails a comparison with real content.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Raw format adds no indentation or line breaks, so documents can be compared as short literals.
std::string textOf(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

class Container : public testing::Test {
protected:
    // The reset comes first, as it could otherwise undo the resource root set after it.
    void SetUp() override {
        resetEngine();
        FileUtils::instance().setResourceRoot(_root.path());
    }
    // Search paths and the root set by one test must not reach the next.
    void TearDown() override { resetEngine(); }

    // Joins without adding a separator, so it relies on the root path ending in one; path("") is
    // the root itself.
    std::string path(const std::string& relative) const { return _root.path() + relative; }

    // The framework builds a new fixture object for each test, so each test gets its own
    // directory.
    test::TempDir _root;
};

struct LookupCase {
    const char* name;
    std::string file;
    std::string record;
    std::string expected;
};

// Found by the test framework through the argument's namespace; without it a failure would print
// the raw bytes of the case.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

// Container already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ContainerLookup : public Container, public testing::WithParamInterface<LookupCase> {};

const std::string kThreeRecords =
    record("first", "body one") + record("second", "body two") + record("", "nameless");

// The bare file name is resolved against the resource root set in SetUp.
TEST_P(ContainerLookup, FindsBodyOfFirstRecordWithExactName) {
    _root.write("c.dat", GetParam().file);
    EXPECT_EQ(readFromFile("c.dat", GetParam().record).toString(), GetParam().expected);
}

// An empty result stands for a missing record as well as for unreadable data. An empty name is a
// real key, and of two records named "a" the earlier one wins, giving "1".
INSTANTIATE_TEST_SUITE_P(
    Records, ContainerLookup,
    testing::Values(LookupCase{"First", kThreeRecords, "first", "body one"},
                    LookupCase{"Second", kThreeRecords, "second", "body two"},
                    LookupCase{"EmptyName", kThreeRecords, "", "nameless"},
                    LookupCase{"Missing", kThreeRecords, "third", ""},
                    LookupCase{"CaseSensitive", kThreeRecords, "First", ""},
                    LookupCase{"NoPrefixMatch", kThreeRecords, "sec", ""},
                    LookupCase{"FirstOfDuplicates", record("a", "1") + record("a", "2"), "a", "1"},
                    LookupCase{"EmptyFile", "", "first", ""},
                    LookupCase{"BodyRunsPastEnd", kThreeRecords.substr(0, kThreeRecords.size() / 2), "second",
                               ""},
                    LookupCase{"NameRunsPastEnd", record("first", "1") + "\x40\0\0\0ab", "second", ""},
                    LookupCase{"FoundBeforeDamage", record("first", "1") + "\x40\0\0\0ab", "first", "1"},
                    LookupCase{"LengthFieldCut", record("first", "1") + "\x01\0", "x", ""},
                    LookupCase{"DamagedBodyBlock", chunk(block("a")) + chunk("\x01\x09\0\0\0xy"), "a", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Container, MissingFileReadsEmpty) {
    EXPECT_TRUE(readFromFile("nothing.dat", "a").empty());
    EXPECT_TRUE(readFromFile("", "a").empty());
}

// The search paths are pointed at a directory that does not hold the file, so a hit can only come
// from opening the path directly.
TEST_F(Container, PathOutsideSearchPathsIsOpenedAsItStands) {
    const std::string file = _root.write("elsewhere/c.dat", record("n", "direct"));
    FileUtils::instance().setSearchPaths({"nowhere"});
    const std::string relative = std::filesystem::relative(file).string();
    // Guards the premise: the relative path has to climb out of the working directory, as in
    // "../x", for the case to mean anything.
    ASSERT_EQ(relative.front(), '.');
    EXPECT_EQ(readFromFile(relative, "n").toString(), "direct");
    EXPECT_EQ(readFromFile(file, "n").toString(), "direct");
}

// Despite its name, appendToFile replaces the whole file: three old records go in and one new
// record is left.
TEST_F(Container, WritingOverAnExistingContainerLeavesExactlyOneRecord) {
    _root.write("c.dat", kThreeRecords);
    ASSERT_TRUE(appendToFile(path("c.dat"), "name", CryptoData(std::string("body"))));

    EXPECT_EQ(readFile(path("c.dat")), record("name", "body"));
    // The listing also shows that no temporary file stays beside the container.
    EXPECT_EQ(test::entriesOf(path("")), std::vector<std::string>{"c.dat"});
}

TEST_F(Container, FailedWriteKeepsOldFileAndIsLogged) {
    _root.write("c.dat", kThreeRecords);
    {
        // The braces end the injected fault and the log capture before the old content is checked
        // and the next write is tried.
        test::AtomicWriteFault fault(AtomicWriteStep::Write, ENOSPC);
        test::LogCapture log;
        EXPECT_FALSE(appendToFile(path("c.dat"), "name", CryptoData(std::string("body"))));
        EXPECT_TRUE(log.contains(path("c.dat") + " not written: the write of"));
    }
    EXPECT_EQ(readFile(path("c.dat")), kThreeRecords);
    EXPECT_EQ(test::entriesOf(path("")), std::vector<std::string>{"c.dat"});
    // Here the write fails for a different reason: the parent directory does not exist and is not
    // created.
    EXPECT_FALSE(appendToFile(path("missing/dir/c.dat"), "n", CryptoData()));
}

TEST_F(Container, FailedRenameRemovesTheTemporaryFile) {
    // A file cannot be renamed over a directory that has entries, so the write gets as far as its
    // last step and fails there.
    _root.write("c.dat/occupied", "a directory in the way");
    test::LogCapture log;
    EXPECT_FALSE(appendToFile(path("c.dat"), "name", CryptoData()));
    EXPECT_EQ(test::entriesOf(path("")), std::vector<std::string>{"c.dat"});
    EXPECT_EQ(test::entriesOf(path("c.dat")), std::vector<std::string>{"occupied"});
    EXPECT_TRUE(log.contains("the rename of"));
}

// Records are handed out while reading, so "a" has already been reported when the damage in "b"
// turns the result to false.
TEST_F(Container, ForEachRecordReportsDamageAfterIntactRecords) {
    std::string bytes = record("a", "1") + record("b", "2");
    // Leaves the body of "b" one byte shorter than its length field says.
    bytes.pop_back();
    std::vector<std::string> names;
    EXPECT_FALSE(forEachRecord(CryptoData(std::vector<uint8_t>(bytes.begin(), bytes.end())),
                               [&](const std::string& name, ByteView) {
                                   names.push_back(name);
                                   return true;
                               }));
    EXPECT_EQ(names, std::vector<std::string>{"a"});
}

// Both the leading "ini/" and the ".xml" ending are swapped. A path outside "ini/", or one with no
// document name, has no twin and gives an empty string.
TEST(ContainerPath, DocumentsUnderIniHaveTwinsUnderDat) {
    EXPECT_EQ(containerPathFor("ini/units/a.xml"), "dat/units/a.dat");
    EXPECT_EQ(containerPathFor("ini/a.xml"), "dat/a.dat");
    EXPECT_EQ(containerPathFor("lang/lang.xml"), "");
    EXPECT_EQ(containerPathFor("ini/"), "");
    EXPECT_EQ(containerPathFor("savedata.xml"), "");
}

struct LoadCase {
    const char* name;
    std::string container; // bytes of dat/a/b.dat, or "-" for no file
    std::string plain;     // text of ini/a/b.xml, or "-" for no file
    std::string expected;  // the loaded document, compact
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadDoc : public Container, public testing::WithParamInterface<LoadCase> {};

// An empty container path makes loadDoc derive the twin, here dat/a/b.dat. The result is a
// document even when both sources fail, so callers get an empty one and not null.
TEST_P(LoadDoc, FallsBackFromDatToIniToEmpty) {
    if (GetParam().container != "-")
        _root.write("dat/a/b.dat", GetParam().container);
    if (GetParam().plain != "-")
        _root.write("ini/a/b.xml", GetParam().plain);
    auto document = loadDoc("", "ini/a/b.xml");
    ASSERT_TRUE(document);
    EXPECT_EQ(textOf(*document), GetParam().expected);
}

// A record must exist, be non-empty and parse before it beats the plain file. "ContainerDamaged"
// keeps 12 bytes, the 4-byte length and 8 more, so the name is followed by no body.
INSTANTIATE_TEST_SUITE_P(
    Sources, LoadDoc,
    testing::Values(
        LoadCase{"FromContainer", record("ini/a/b.xml", "<dat/>"), "<ini/>", "<dat/>"},
        LoadCase{"RecordMissing", record("ini/a/c.xml", "<dat/>"), "<ini/>", "<ini/>"},
        LoadCase{"RecordNotWellFormed", record("ini/a/b.xml", "<dat>"), "<ini/>", "<ini/>"},
        LoadCase{"RecordEmpty", record("ini/a/b.xml", ""), "<ini/>", "<ini/>"},
        LoadCase{"ContainerDamaged", record("ini/a/b.xml", "<dat/>").substr(0, 12), "<ini/>", "<ini/>"},
        LoadCase{"NoContainer", "-", "<ini a=\"1\"/>", "<ini a=\"1\"/>"},
        LoadCase{"NeitherReadable", "-", "<ini", ""}, LoadCase{"NeitherExists", "-", "-", ""},
        LoadCase{"Utf8Body", record("ini/a/b.xml", "<t v=\"caf\xC3\xA9\"/>"), "-", "<t v=\"caf\xC3\xA9\"/>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A named container takes the place of the derived twin, which is present here with other content
// to prove it is not consulted.
TEST_F(Container, LoadDocWithContainerPathUsesOnlyThatContainerThenThePlainFile) {
    _root.write("dat/a/b.dat", record("ini/a/b.xml", "<twin/>"));
    _root.write("other.dat", record("ini/a/b.xml", "<other/>"));
    EXPECT_EQ(textOf(*loadDoc("other.dat", "ini/a/b.xml")), "<other/>");
    _root.write("plain.xml", "<plain/>");
    // other.dat has no record called "plain.xml", so the file of that name is read.
    EXPECT_EQ(textOf(*loadDoc("other.dat", "plain.xml")), "<plain/>");
}

// Both sources are broken, so each has to leave its own message; the returned document does not
// matter here.
TEST_F(Container, LoadDocLogsDamagedDocumentsNamingTheFile) {
    _root.write("dat/a/b.dat", record("ini/a/b.xml", "<dat>"));
    _root.write("ini/a/b.xml", "<ini");
    test::LogCapture log;
    loadDoc("", "ini/a/b.xml");
    EXPECT_TRUE(log.contains("dat/a/b.dat"));
    EXPECT_TRUE(log.contains("ini/a/b.xml is not well-formed"));
}

TEST_F(Container, SavedDocumentIsCompactEscapedAndReadsBackUnchanged) {
    // Raw tabs and line feeds in an attribute are turned into spaces by an XML parser, so the
    // value survives only if they are written as character references.
    const std::string value = "a<b & \"c\" > 'd'\ttab\nline caf\xC3\xA9";
    pugi::xml_document document;
    document.append_child("root").append_child("k").append_attribute("value").set_value(value.c_str());

    ASSERT_TRUE(saveDoc(path("store.dat"), "store.xml", document));
    std::string text = readFromFile(path("store.dat"), "store.xml").toString();
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    EXPECT_EQ(text.rfind("<root><k value=", 0), 0u);

    auto loaded = loadDoc(path("store.dat"), "store.xml");
    EXPECT_EQ(std::string(loaded->child("root").child("k").attribute("value").value()), value);
}

// With no container path the second argument is a file path, not a record name, and the text is
// stored unencoded.
TEST_F(Container, SaveDocWithoutContainerWritesThePlainFile) {
    pugi::xml_document document;
    document.append_child("root").append_attribute("a").set_value("1");
    ASSERT_TRUE(saveDoc("", path("plain.xml"), document));
    EXPECT_EQ(readFile(path("plain.xml")), "<root a=\"1\"/>");
}

} // namespace
} // namespace sw
