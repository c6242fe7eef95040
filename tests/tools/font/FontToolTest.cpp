/*
 * Exercises the font tool through its argument list and, in the last test, as a real child
 * process. Outputs go to a temporary directory and are read back as raw bytes, either to compare
 * two runs or to search the .fnt text. The exit codes form the contract: 0 for success, 1 for
 * input that cannot be used, 2 for a command line that makes no sense.
 */
#include "sw-font/FontTool.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace sw::tools {
namespace {

// Returns an empty string when the file cannot be opened, so two missing files compare equal.
// Tests that compare outputs therefore also need proof that the bytes exist.
std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        // fread gives 0 at the end of the file or on an error, and either one ends the loop.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

const char* const kGem = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                         "<path d='M4 2H16L19 7L10 18L1 7Z' fill='#40c0f0' stroke='#102030'/></svg>";

TEST(FontTool, RecipeAndCommandLineMakeTheSameBytes) {
    sw::test::TempDir dir;
    dir.write("art/gem.svg", kGem);
    dir.write("fonts/main.font", "# a test font\nfont DejaVuSans-Bold.ttf\nsize 20\noutline 2\n"
                                 "fill FFF0C0\nfill-bottom E0A040\noutline-color 201008\n"
                                 "glyph @=../art/gem.svg\n");
    // The two runs write to different directories under the same file name, because the .fnt text
    // contains the name of its page image and would otherwise differ.
    ASSERT_EQ(runFontTool({"--recipe", dir.path() + "fonts/main.font", "-o", dir.path() + "a/main.fnt"}), 0);
    ASSERT_EQ(runFontTool({"--font", "DejaVuSans-Bold.ttf", "--size", "20", "--outline", "2", "--fill",
                           "FFF0C0", "--fill-bottom", "E0A040", "--outline-color", "201008", "--glyph",
                           "@=" + dir.path() + "art/gem.svg", "-o", dir.path() + "b/main.fnt"}),
              0);
    const std::string fnt = readFile(dir.path() + "a/main.fnt");
    EXPECT_NE(fnt.find("page id=0 file=\"main.png\""), std::string::npos);
    // 64 is the code of '@'. The trailing space keeps longer codes such as 640 from matching.
    EXPECT_NE(fnt.find("char id=64 "), std::string::npos);
    EXPECT_EQ(fnt, readFile(dir.path() + "b/main.fnt"));
    EXPECT_EQ(readFile(dir.path() + "a/main.png"), readFile(dir.path() + "b/main.png"));
    // Without this, two absent images would pass the comparison above.
    EXPECT_FALSE(readFile(dir.path() + "a/main.png").empty());
}

TEST(FontTool, CommandLineWinsOverTheRecipe) {
    sw::test::TempDir dir;
    // The recipe asks for A and B and the command line for C. The option replaces the list rather
    // than adding to it, so the count is 1 and the only code looked for is 67.
    dir.write("r.font", "font DejaVuSans.ttf\nsize 12\nchars AB\n");
    ASSERT_EQ(runFontTool({"--recipe", dir.path() + "r.font", "--chars", "C", "-o", dir.path() + "c.fnt"}),
              0);
    const std::string fnt = readFile(dir.path() + "c.fnt");
    EXPECT_NE(fnt.find("chars count=1\n"), std::string::npos) << fnt;
    EXPECT_NE(fnt.find("char id=67 "), std::string::npos);
}

TEST(FontTool, BadInputExitsWithOneNamingTheFile) {
    sw::test::TempDir dir;
    // The first two lines are valid, which leaves the unknown key wobble as the reason for
    // failure.
    dir.write("bad.font", "font DejaVuSans.ttf\nsize 12\nwobble 3\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--recipe", dir.path() + "missing.font", "-o", dir.path() + "x.fnt"}, "missing.font"},
        {{"--recipe", dir.path() + "bad.font", "-o", dir.path() + "x.fnt"}, "bad.font"},
        {{"--font", "NoSuchFont.ttf", "--size", "12", "-o", dir.path() + "x.fnt"}, "NoSuchFont.ttf"},
        {{"--font", "DejaVuSans.ttf", "--size", "12", "--glyph", "@=" + dir.path() + "gone.svg", "-o",
          dir.path() + "x.fnt"},
         "gone.svg"},
    };
    for (const auto& [args, named] : cases) {
        // A fresh capture per case, so a message from an earlier case cannot satisfy this one.
        sw::test::LogCapture log;
        EXPECT_EQ(runFontTool(args), 1) << named;
        EXPECT_TRUE(log.contains(named)) << named;
    }
}

// Here the arguments themselves are at fault: none at all, no output, size 0, a colour that is not
// hex, two characters before the equals sign, and a stray word. The picture a.svg is never created
// by the test, yet the expected code is 2 and not 1, so the argument must be refused before the
// file matters.
TEST(FontTool, BadCommandLinesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--font", "DejaVuSans.ttf", "--size", "12"},
        {"--font", "DejaVuSans.ttf", "--size", "0", "-o", "x.fnt"},
        {"--font", "DejaVuSans.ttf", "--size", "12", "--fill", "red", "-o", "x.fnt"},
        {"--font", "DejaVuSans.ttf", "--size", "12", "--glyph", "@@=a.svg", "-o", "x.fnt"},
        {"--font", "DejaVuSans.ttf", "--size", "12", "stray", "-o", "x.fnt"},
    };
    for (const auto& args : cases) {
        sw::test::LogCapture log;
        EXPECT_EQ(runFontTool(args), 2) << testing::PrintToString(args);
    }
}

TEST(FontTool, ProgramReportsHelpAndFailureThroughItsExitCode) {
    sw::test::TempDir dir;
    const std::string program = SW_TOOL_PROGRAM;
    // system() returns a wait status, not the exit code, so WEXITSTATUS has to extract it.
    EXPECT_EQ(WEXITSTATUS(std::system((program + " --help > " + dir.path() + "help.txt").c_str())), 0);
    EXPECT_NE(readFile(dir.path() + "help.txt").find("--glyph"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (program + " --font Nope.ttf --size 9 -o " + dir.path() + "x.fnt 2>/dev/null").c_str())),
              1);
}

} // namespace
} // namespace sw::tools
