/*
 * Runs the built sw-pack tool as a child process and checks its exit status and its exact output.
 * The fixture's run method turns one command line into a ToolRun, and the tests write their input
 * into a temporary directory first. Packing is checked through the .dat files left on disk and, in
 * one test, by loading them back through the engine. Exit status 1 stands for failed work and 2
 * for a wrong command line.
 */
#include "core/Reset.h"
#include "loadxml/Crypto.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace sw {
namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as they are, so the tests can compare exact output. A file that
// can't be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SwPack : public testing::Test {
protected:
    // The loading test points the FileUtils singleton at its own directory, so engine state is
    // reset before the next test.
    void TearDown() override { resetEngine(); }

    // The arguments go to the shell unquoted, so spaces separate them. Each run overwrites out.txt
    // and err.txt, which is why their contents are copied into the result before returning.
    ToolRun run(const std::string& arguments) const {
        const std::string out = _dir.path() + "out.txt";
        const std::string err = _dir.path() + "err.txt";
        const std::string command =
            std::string(SW_BINARY_DIR) + "/tools/sw-pack/sw-pack " + arguments + " >" + out + " 2>" + err;
        int status = std::system(command.c_str());
        // A tool killed by a signal has no exit code; -1 can't be mistaken for a real one, which
        // lies between 0 and 255.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
    }

    std::string root() const { return _dir.path() + "root"; }

    test::TempDir _dir;
};

TEST_F(SwPack, PackedTwinsLoadInPlaceOfTheDocuments) {
    // The two escaped bytes are one accented letter in UTF-8, so the test also shows that
    // non-ASCII text survives packing and loading.
    _dir.write("root/ini/a.xml", "<a v=\"caf\xC3\xA9\"/>");
    _dir.write("root/ini/units/b.xml", "<b/>");
    _dir.write("root/ini/notes.txt", "not a document");

    ToolRun packed = run("pack " + root());
    EXPECT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.out, "sw-pack: 2 documents, 2 written, 0 removed, 0 failed\n");
    EXPECT_FALSE(std::filesystem::exists(root() + "/dat/notes.dat"));

    // With the XML sources gone, the loads below can succeed only through the packed files. This
    // must come after packing.
    std::filesystem::remove_all(root() + "/ini");
    FileUtils::instance().setResourceRoot(root());
    auto a = loadDoc("", "ini/a.xml");
    EXPECT_EQ(std::string(a->child("a").attribute("v").value()), "caf\xC3\xA9");
    EXPECT_TRUE(loadDoc("", "ini/units/b.xml")->child("b"));
}

TEST_F(SwPack, UnchangedTwinsAreLeftAlone) {
    _dir.write("root/ini/a.xml", "<a/>");
    _dir.write("root/ini/b.xml", "<b/>");
    ASSERT_EQ(run("pack " + root()).status, 0);
    const auto stamp = std::filesystem::last_write_time(root() + "/dat/a.dat");
    // Only b differs now, so the second pack reports 2 documents but 1 written, and the time stamp
    // of a.dat has to stay the same.
    _dir.write("root/ini/b.xml", "<b changed=\"1\"/>");

    EXPECT_EQ(run("pack " + root()).out, "sw-pack: 2 documents, 1 written, 0 removed, 0 failed\n");
    EXPECT_EQ(std::filesystem::last_write_time(root() + "/dat/a.dat"), stamp);
}

TEST_F(SwPack, SeparateOutputMirrorsTheDocumentsButPackingInPlaceRemovesNothing) {
    _dir.write("root/ini/a.xml", "<a/>");
    _dir.write("root/ini/sub/b.xml", "<b/>");
    // This .dat has no XML document beside it, so a pack that cleaned up its own root would delete
    // it.
    _dir.write("root/dat/shipped.dat", "kept");
    const std::string output = _dir.path() + "out";
    ASSERT_EQ(run("pack " + root() + " " + output).status, 0);
    EXPECT_TRUE(std::filesystem::exists(output + "/dat/sub/b.dat"));
    EXPECT_FALSE(std::filesystem::exists(root() + "/dat/a.dat"));

    // One document remains and its packed file is current, hence 0 written; the orphaned sub/b.dat
    // accounts for the 1 removed.
    std::filesystem::remove(root() + "/ini/sub/b.xml");
    EXPECT_EQ(run("pack " + root() + " " + output).out,
              "sw-pack: 1 documents, 0 written, 1 removed, 0 failed\n");
    EXPECT_FALSE(std::filesystem::exists(output + "/dat/sub/b.dat"));
    EXPECT_TRUE(std::filesystem::exists(output + "/dat/a.dat"));

    // Output equal to the root is packing in place. The earlier runs wrote to the other directory,
    // so a.dat is new here and counts as written.
    EXPECT_EQ(run("pack " + root() + " " + root()).out,
              "sw-pack: 1 documents, 1 written, 0 removed, 0 failed\n");
    EXPECT_EQ(readFile(root() + "/dat/shipped.dat"), "kept");
}

TEST_F(SwPack, BrokenDocumentsFailThePackNamingTheFile) {
    _dir.write("root/ini/good.xml", "<good/>");
    _dir.write("root/ini/bad.xml", "<bad>");
    // The explicit length of 8 is needed because the string would otherwise end at the first zero
    // byte, leaving just "<".
    _dir.write("root/ini/wide.xml", std::string("<\0w\0/\0>\0", 8));

    ToolRun packed = run("pack " + root());
    EXPECT_EQ(packed.status, 1);
    EXPECT_NE(packed.err.find("ini/bad.xml: not well-formed XML"), std::string::npos) << packed.err;
    EXPECT_NE(packed.err.find("ini/wide.xml: holds a zero byte"), std::string::npos) << packed.err;
    // One bad document doesn't stop the others: good.xml is still packed although the run as a
    // whole returns 1.
    EXPECT_TRUE(std::filesystem::exists(root() + "/dat/good.dat"));
    EXPECT_FALSE(std::filesystem::exists(root() + "/dat/bad.dat"));
    EXPECT_EQ(run("pack " + _dir.path() + "nowhere").status, 1);
}

TEST_F(SwPack, ListAndExtractShowTheRecords) {
    const std::string two = _dir.path() + "two.dat";
    CryptoData first = makeContainer("ini/x.xml", CryptoData(std::string("<x/>")));
    CryptoData second = makeContainer("other", CryptoData(std::string("body\nline")));
    // The stream is a temporary, closed at the end of this statement, so both containers are on
    // disk before the tool runs. Written back to back, they read as one file with two records.
    std::ofstream(two, std::ios::binary)
        << std::string(first.begin(), first.end()) << std::string(second.begin(), second.end());

    ToolRun listed = run("list " + two);
    EXPECT_EQ(listed.status, 0);
    // The second column is the body size in bytes: "<x/>" is 4, and "body", a newline and "line"
    // make 4 + 1 + 4 = 9.
    EXPECT_EQ(listed.out, "ini/x.xml\t4\nother\t9\n");

    ToolRun extracted = run("extract " + two + " other");
    EXPECT_EQ(extracted.status, 0);
    EXPECT_EQ(extracted.out, "body\nline");

    ToolRun missing = run("extract " + two + " third");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no record named third"), std::string::npos);
}

TEST_F(SwPack, DamagedOrMissingContainersAreReported) {
    const std::string cut = _dir.path() + "cut.dat";
    CryptoData bytes = makeContainer("a", CryptoData(std::string("body")));
    // Dropping the last byte leaves the container one byte short of complete, which list must
    // report as damaged.
    std::ofstream(cut, std::ios::binary) << std::string(bytes.begin(), bytes.end() - 1);

    ToolRun listed = run("list " + cut);
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.err.find("damaged"), std::string::npos);
    EXPECT_EQ(run("list " + _dir.path() + "none.dat").status, 1);
}

struct UsageCase {
    const char* arguments;
    const char* complaint; // "" for the help text on standard output
};

TEST_F(SwPack, HelpAndUsageErrors) {
    for (const UsageCase& c :
         {UsageCase{"--help", ""}, UsageCase{"-h", ""}, UsageCase{"", "a COMMAND is needed"},
          UsageCase{"pack", "pack needs ROOT"}, UsageCase{"unpack x", "unknown command 'unpack'"},
          UsageCase{"extract a", "extract needs FILE and NAME"}}) {
        ToolRun result = run(c.arguments);
        if (*c.complaint == '\0') {
            EXPECT_EQ(result.status, 0) << c.arguments;
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means the text begins with this prefix.
            EXPECT_EQ(result.out.rfind("usage: sw-pack", 0), 0u) << c.arguments;
        } else {
            EXPECT_EQ(result.status, 2) << c.arguments;
            EXPECT_EQ(result.err.rfind("sw-pack: " + std::string(c.complaint), 0), 0u) << result.err;
            EXPECT_NE(result.err.find(" (see sw-pack --help)\n"), std::string::npos) << result.err;
        }
    }
}

} // namespace
} // namespace sw
