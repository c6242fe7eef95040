/*
 * Checks four helpers against real side effects: file lookup, an appended log file, a message
 * logged once, and the opening of web addresses. File lookup and URL opening go through
 * process-wide state (FileUtils::instance() and the static setters of AppActivity), so the two
 * fixtures put it back after a test. The logging tests read their results from a captured log or
 * from a file in a temporary directory.
 */
#include "common.h"

#include "AppActivity.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sw {
namespace {

// Lookups resolve under the temporary root, and the reset on both sides of a test keeps that root
// from leaking into other tests.
class FileExistence : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::instance().reset();
        FileUtils::instance().setResourceRoot(_root.path());
        FileUtils::instance().setSearchPaths({""});
    }
    void TearDown() override { FileUtils::instance().reset(); }

    test::TempDir _root;
};

TEST_F(FileExistence, IniDocumentsAlsoExistAsTheirEncipheredTwin) {
    _root.write("ini/plain.xml", "<a/>");
    _root.write("dat/sub/twin.dat", "x");
    _root.write("dat/other.dat", "x");
    _root.write("lang/other.xml", "<a/>");
    // The twin swaps both folder and extension: ini/sub/twin.xml exists because dat/sub/twin.dat
    // does. ini/other.txt fails although dat/other.dat is there, since the extension is not .xml,
    // and other.xml fails for lack of the ini/ folder.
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
    std::filesystem::current_path(dir.path());
    fileLog("first\n");
    fileLog("second\n");
    // Restored before dir goes out of scope, so the process is not left standing in a directory
    // that is being removed.
    std::filesystem::current_path(previous);

    std::ifstream file(dir.path() + "log.txt");
    std::stringstream contents;
    contents << file.rdbuf();
    // fileLog adds no line break of its own; the two seen here come from the arguments.
    EXPECT_EQ(contents.str(), "first\nsecond\n");
}

// Messages are told apart by their formatted text, not by the format string: 7 three times and 8
// once give two lines.
TEST(LogOnce, EachDistinctMessageIsLoggedOnce) {
    test::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        log_once("node [%s] has no property [%d]", "tower", 7);
    }
    log_once("node [%s] has no property [%d]", "tower", 8);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("node [tower] has no property [7]"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("node [tower] has no property [8]"), std::string::npos);
}

class UrlOpening : public ::testing::Test {
protected:
    // The openers capture a local vector by reference, so they must be dropped before a later test
    // could call them.
    void TearDown() override {
        AppActivity::setUrlOpener({});
        AppActivity::setStoreUrl("");
    }
};

TEST_F(UrlOpening, OnlyWebAddressesReachTheOpener) {
    std::vector<std::string> opened;
    AppActivity::setUrlOpener([&opened](const std::string& address) { opened.push_back(address); });
    // The scheme is matched at the start of the text and without regard to case; httpx and a
    // leading option both fail. An accepted address arrives unchanged, space included.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a b", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-e http://x", false},
        {"httpx://example.org", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases) {
        SCOPED_TRACE(address);
        opened.clear();
        // A fresh capture per case keeps a "refused" from an earlier address out of this check.
        test::LogCapture log;
        openUrl(address);
        EXPECT_EQ(opened, allowed ? std::vector<std::string>{address} : std::vector<std::string>{});
        EXPECT_TRUE(log.contains("openUrl [" + std::string(address) + "]"));
        EXPECT_EQ(log.contains("refused"), !allowed);
    }
}

TEST_F(UrlOpening, WithoutAnOpenerRequestsAreOnlyLogged) {
    test::LogCapture log;
    openUrl("https://example.org");
    openStoreUrl();
    EXPECT_TRUE(log.contains("openUrl [https://example.org]"));
    EXPECT_TRUE(log.contains("openStoreUrl"));
}

TEST_F(UrlOpening, StorePageOpensTheConfiguredAddress) {
    std::vector<std::string> opened;
    AppActivity::setUrlOpener([&opened](const std::string& address) { opened.push_back(address); });
    // Without a configured store address the opener is not called at all.
    openStoreUrl();
    EXPECT_TRUE(opened.empty());

    AppActivity::setStoreUrl("https://store.example/stonewatch");
    openStoreUrl();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/stonewatch"});
}

} // namespace
} // namespace sw
