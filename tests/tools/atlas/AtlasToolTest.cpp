/*
 * Follows the atlas tool from its argument list to the files and exit codes it leaves. The tests
 * call runAtlasTool directly on small folders of pictures and capture the log to see what it
 * reports; the last one starts the built program through the shell. Three results are told apart:
 * 0 for success, 1 for input that cannot be packed, 2 for a command line that makes no sense.
 */
#include "sw-atlas/AtlasTool.h"

#include "AtlasFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

namespace sw::tools {
namespace {

using test::patterned;
using test::readFile;
using test::writePng;

void writeFixture(const sw::test::TempDir& dir) {
    writePng(dir, "pics/a.png", patterned(30, 20, {2, 3, 20, 10}, 1));
    writePng(dir, "pics/b/c.png", patterned(12, 40, {0, 0, 12, 40}, 2));
    dir.write("pics/d.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
              "<circle cx='16' cy='16' r='12' fill='#4080c0' stroke='#102030' stroke-width='2'/></svg>");
}

// The output is given once without an extension and once with .plist, and both must lead to the
// same pair of files. The base name is the same in both folders because the plist stores the
// texture's file name, which would otherwise make the bytes differ.
TEST(AtlasTool, TheSameInputGivesTheSameBytes) {
    sw::test::TempDir dir;
    writeFixture(dir);
    const std::string pics = dir.path() + "pics";
    ASSERT_EQ(runAtlasTool({pics, "-o", dir.path() + "one/sheet", "--rotate", "--extrude", "1"}), 0);
    ASSERT_EQ(runAtlasTool({pics, "-o", dir.path() + "two/sheet.plist", "--rotate", "--extrude", "1"}), 0);
    const std::string plist = readFile(dir.path() + "one/sheet.plist");
    const std::string png = readFile(dir.path() + "one/sheet.png");
    ASSERT_FALSE(plist.empty());
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(plist, readFile(dir.path() + "two/sheet.plist"));
    EXPECT_EQ(png, readFile(dir.path() + "two/sheet.png"));
    EXPECT_NE(plist.find("<key>b/c.png</key>"), std::string::npos);
    EXPECT_NE(plist.find("<string>sheet.png</string>"), std::string::npos);
}

TEST(AtlasTool, OnePictureBecomesOnePng) {
    sw::test::TempDir dir;
    writeFixture(dir);
    ASSERT_EQ(runAtlasTool({dir.path() + "pics/d.svg", "-o", dir.path() + "out/d.png", "--scale", "2"}), 0);
    Image image;
    ASSERT_TRUE(loadPicture(dir.path() + "out/d.png", 1, image, nullptr));
    // The drawing is 32 wide and high, doubled by the scale.
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);
}

struct BadInput {
    const char* label;
    const char* file; // written into pics/ with the contents below
    const char* contents;
    const char* named; // what the message must name
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.label;
}

class AtlasToolBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(AtlasToolBadInput, ExitsWithOneAndNamesTheFile) {
    const BadInput& c = GetParam();
    sw::test::TempDir dir;
    writeFixture(dir);
    dir.write(std::string("pics/") + c.file, c.contents);
    sw::test::LogCapture log;
    EXPECT_EQ(runAtlasTool({dir.path() + "pics", "-o", dir.path() + "out/sheet"}), 1);
    // The good pictures beside the bad file must add no lines of their own.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.named), std::string::npos) << log.lines()[0];
}

// In the last case the drawing itself is valid, but a.svg becomes frame a.png, which the fixture's
// own a.png already claims; the message is expected to name the frame in quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasToolBadInput,
    testing::Values(BadInput{"brokenSvg", "broken.svg", "<html>no drawing here</html>", "pics/broken.svg"},
                    BadInput{"brokenPng", "broken.png", "\x89PNG but truncated", "pics/broken.png"},
                    BadInput{"emptyFile", "empty.svg", "", "pics/empty.svg"},
                    BadInput{"sameFrameTwice", "a.svg",
                             "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>", "'a.png'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AtlasTool, MissingOrEmptyFoldersAreNamed) {
    sw::test::TempDir dir;
    // A folder with only a text file counts as empty, since it has no picture to pack.
    dir.write("empty/readme.txt", "nothing to pack");
    for (const std::string& input : {dir.path() + "nowhere", dir.path() + "empty"}) {
        sw::test::LogCapture log;
        EXPECT_EQ(runAtlasTool({input, "-o", dir.path() + "out/sheet"}), 1);
        EXPECT_TRUE(log.contains(input)) << input;
    }
}

// These must be refused for their arguments alone, so "pics" need not exist: a missing folder
// would give 1, not 2.
TEST(AtlasTool, BadCommandLinesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"pics"},
        {"pics", "-o"},
        {"pics", "-o", "x", "--scale", "0"},
        {"pics", "-o", "x", "--padding", "-1"},
        {"pics", "-o", "x", "--bogus"},
        {"a", "b", "-o", "x"},
    };
    for (const auto& args : cases) {
        sw::test::LogCapture log;
        EXPECT_EQ(runAtlasTool(args), 2) << testing::PrintToString(args);
        EXPECT_TRUE(log.contains("--help"));
    }
}

TEST(AtlasTool, ProgramReportsHelpAndFailureThroughItsExitCode) {
    sw::test::TempDir dir;
    const std::string program = SW_TOOL_PROGRAM;
    // std::system returns a wait status, from which WEXITSTATUS takes the program's own code. Only
    // standard output is redirected, so the help has to be printed there.
    EXPECT_EQ(WEXITSTATUS(std::system((program + " --help > " + dir.path() + "help.txt").c_str())), 0);
    EXPECT_NE(readFile(dir.path() + "help.txt").find("Usage: sw-atlas"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (program + " " + dir.path() + "none -o " + dir.path() + "x 2>/dev/null").c_str())),
              1);
}

} // namespace
} // namespace sw::tools
