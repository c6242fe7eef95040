/*
 * Checks file lookup, the plain text log and the log that drops repeats, using temporary
 * directories and captured log lines. The lookup fixture resets the engine both before and after
 * each test, because the resource root and the search paths live in the shared FileUtils.
 */
#include "common.h"

#include "core/Reset.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sw {
namespace {

class FileExistence : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        FileUtils::instance().setResourceRoot(_root.path());
        FileUtils::instance().setSearchPaths({""});
    }
    void TearDown() override { resetEngine(); }

    test::TempDir _root;
};

TEST_F(FileExistence, IniDocumentsAlsoExistAsTheirEncipheredTwin) {
    _root.write("ini/plain.xml", "<a/>");
    _root.write("dat/sub/twin.dat", "x");
    _root.write("dat/other.dat", "x");
    _root.write("lang/other.xml", "<a/>");
    // An "ini/" path ending in .xml also matches the same path under "dat/" ending in .dat, so
    // ini/sub/twin.xml is found through dat/sub/twin.dat. Both the folder and the extension are
    // needed: dat/other.dat makes neither ini/other.txt nor other.xml exist.
    const std::pair<const char*, bool> cases[] = {
        {"ini/plain.xml", true},  {"ini/sub/twin.xml", true}, {"ini/missing.xml", false},
        {"lang/other.xml", true}, {"ini/other.txt", false},   {"other.xml", false},
        {"dat/other.dat", true},  {"ini/.xml", false},
    };
    for (const auto& [path, exists] : cases) {
        EXPECT_EQ(isFileExist(path), exists) << path;
    }
}

TEST(FileLog, AppendsToLogTxtInTheWorkingDirectory) {
    test::TempDir dir;
    const auto previous = std::filesystem::current_path();
    // The log goes to the working directory, which belongs to the whole process, so it is switched
    // for the two calls only and put back before the file is read.
    std::filesystem::current_path(dir.path());
    fileLog("first\n");
    fileLog("second\n");
    std::filesystem::current_path(previous);

    std::ifstream file(dir.path() + "log.txt");
    std::stringstream contents;
    contents << file.rdbuf();
    EXPECT_EQ(contents.str(), "first\nsecond\n");
}

TEST(LogOnce, EachDistinctMessageIsLoggedOnce) {
    test::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        log_once("node [%s] has no property [%d]", "tower", 7);
    }
    // Repeats are judged by the finished text, not the format string: the same format with 8
    // instead of 7 is a new message.
    log_once("node [%s] has no property [%d]", "tower", 8);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("node [tower] has no property [7]"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("node [tower] has no property [8]"), std::string::npos);
}

} // namespace
} // namespace sw
