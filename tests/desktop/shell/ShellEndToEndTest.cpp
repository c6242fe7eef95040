#include "loadxml/Crypto.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>

namespace sw {
namespace {

using test::run;
using test::RunResult;

const std::string kProgram = test::programPath();

RunResult runGame(const std::string& language, const std::string& flags) {
    return run("env LC_ALL= LC_MESSAGES= LANG=" + language + " " + kProgram + " --headless " + flags);
}

class Shot : public test::Screenshot {
public:
    using Screenshot::Screenshot;
    // The loading bar's fill is orange; its empty groove is nearly black.
    int orangeAlongRow(int y) const {
        int count = 0;
        for (int x = 0; x < width(); ++x) {
            const Pixel c = at(x, y);
            count += c.r > 200 && c.g > 90 && c.g < 200 && c.b < 90;
        }
        return count;
    }
};

// The title's bar runs along this window row (design y 96 in a 1366 × 768 frame).
constexpr int kTitleBarRow = 768 - 96;
// The loading screen's bar sits 80 points above the bottom.
constexpr int kLoadingBarRow = 768 - 80;

TEST(ShellEndToEnd, AFreshStartShowsTheTitleWithItsBarFillingAndEndsCleanly) {
    test::TempDir dir;
    RunResult r = runGame("en_GB.UTF-8", "--writable " + dir.path() + " --screenshot " + dir.path() +
                                             "early.png@1.9 --screenshot " + dir.path() + "later.png@2.4");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Error lines start with "E/"; a temporary directory's name may hold those letters too.
    EXPECT_FALSE(r.output.starts_with("E/") || r.output.find("\nE/") != std::string::npos) << r.output;

    Shot early(dir.path() + "early.png"), later(dir.path() + "later.png");
    ASSERT_TRUE(early.ok() && later.ok());
    const int before = early.orangeAlongRow(kTitleBarRow);
    const int after = later.orangeAlongRow(kTitleBarRow);
    EXPECT_GT(before, 50);
    EXPECT_GT(after, before + 100) << "the bar fills between the two shots";
}

TEST(ShellEndToEnd, ASecondRunReadsBackWhatTheFirstSaved) {
    test::TempDir dir;
    RunResult first = runGame("en_GB.UTF-8", "--writable " + dir.path() + " --seconds 1");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(std::filesystem::exists(dir.path() + "savedata.dat")) << "the first-run gift is saved";
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "savedata2.dat"));

    RunResult second = runGame("en_GB.UTF-8", "--writable " + dir.path() + " --seconds 1");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("damaged"), std::string::npos) << second.output;
    // A start that read the store keeps a copy of it as the backup.
    std::shared_ptr<pugi::xml_document> backup = loadDoc(dir.path() + "savedata2.dat", "savedata.xml");
    const pugi::xml_node root = backup->child("root");
    EXPECT_STREQ(root.child("ItemShop_award").attribute("value").value(), "yes");
    EXPECT_STREQ(root.child("bonusitembonusitem_dynamit").attribute("value").value(), "10");
    EXPECT_STREQ(root.child("session_number").attribute("value").value(), "1");
}

TEST(ShellEndToEnd, TheLoadingScreenSpeaksTheDeviceLanguage) {
    test::TempDir dir;
    const std::string flags = " --scene game0 --screenshot " + dir.path();
    RunResult english = runGame("en_GB.UTF-8", "--writable " + dir.path() + "en/" + flags + "en.png@3");
    RunResult russian = runGame("ru_RU.UTF-8", "--writable " + dir.path() + "ru/" + flags + "ru.png@3");
    ASSERT_EQ(english.exitCode, 0) << english.output;
    ASSERT_EQ(russian.exitCode, 0) << russian.output;
    Shot en(dir.path() + "en.png"), ru(dir.path() + "ru.png");
    ASSERT_TRUE(en.ok() && ru.ok());
    // The same picture with other words: the cloud differs, the bar does not.
    EXPECT_GT(en.difference(ru, 560, 280, 540, 110), 100000);
    EXPECT_EQ(en.difference(ru, 0, kLoadingBarRow, 1366, 1), 0);
    EXPECT_GT(en.orangeAlongRow(kLoadingBarRow), 100) << "about 30 % after 3 s";
}

TEST(ShellEndToEnd, TheLoadingScreenEndsAfter10Point1Seconds) {
    test::TempDir dir;
    // A small window: only the log matters here.
    RunResult r =
        runGame("en_GB.UTF-8", "--writable " + dir.path() + " --window 320x180 --scene game0 --seconds 10.3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("the battle scene of level 0 cannot be built yet"), std::string::npos)
        << r.output;
}

} // namespace
} // namespace sw
