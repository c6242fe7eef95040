/*
 * Checks a store of typed values that is kept in preferences.xml below the writable path. Setters
 * change memory only, flush writes the file, and reset drops memory so that the next getter loads
 * the file again. Tests use flush followed by reset to stand for a restart of the program, and
 * write files by hand to see how loading copes with damage.
 */
#include "system/Preferences.h"
#include "core/Reset.h"
#include "system/FileUtils.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sw {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        // Loading waits for the first access to the store, so setting the path here, after the
        // reset, is early enough. Tests can still put a file in place before they read.
        FileUtils::instance().setWritablePath(_dir.path());
    }
    void TearDown() override { resetEngine(); }

    static Preferences& prefs() { return Preferences::instance(); }
    std::string file() const { return _dir.path() + "preferences.xml"; }

    test::TempDir _dir;
};

TEST_F(PreferencesTest, ValuesSurviveFlushAndReset) {
    // Quotes, angle brackets and the ampersand need escaping in XML. The newline and tab do too,
    // since a parser turns them into spaces when they stand raw in an attribute value.
    const std::string tricky = "a \"quoted\" <tag> & \n second line\t ";
    prefs().setBool("isPlustForlike", true);
    prefs().setBool("off", false);
    prefs().setInt("count", -42);
    prefs().setFloat("volume", 0.8f);
    prefs().setFloat("tiny", 1e-30f);
    prefs().setString("name", tricky);
    prefs().setString("empty", "");
    ASSERT_TRUE(prefs().flush());
    prefs().reset();

    EXPECT_TRUE(prefs().getBool("isPlustForlike"));
    // The fallback is the opposite of the stored value, so a lost key would show up.
    EXPECT_FALSE(prefs().getBool("off", true));
    EXPECT_EQ(prefs().getInt("count"), -42);
    EXPECT_EQ(prefs().getFloat("volume"), 0.8f);
    EXPECT_EQ(prefs().getFloat("tiny"), 1e-30f);
    EXPECT_EQ(prefs().getString("name"), tricky);
    EXPECT_EQ(prefs().getString("empty", "fallback"), "");
}

// Text that is no number gives the fallback for both int and float, and the int 7 is not accepted
// as a bool. Reading as a string works across types, so the same 7 comes back as "7".
TEST_F(PreferencesTest, MissingOrMistypedKeysGiveTheFallback) {
    prefs().setString("word", "hello");
    prefs().setInt("number", 7);
    EXPECT_EQ(prefs().getInt("word", 3), 3);
    EXPECT_EQ(prefs().getFloat("word", 2.5f), 2.5f);
    EXPECT_TRUE(prefs().getBool("number", true));
    EXPECT_EQ(prefs().getString("absent", "dflt"), "dflt");
    EXPECT_EQ(prefs().getInt("absent", 9), 9);
    EXPECT_EQ(prefs().getString("number"), "7");
}

TEST_F(PreferencesTest, UnflushedChangesAreForgottenByReset) {
    prefs().setInt("kept", 1);
    ASSERT_TRUE(prefs().flush());
    prefs().setInt("kept", 2);
    prefs().setInt("lost", 3);
    // Without a flush, the 2 and the new key exist only in memory. After the reset, kept is 1
    // again and lost gives its fallback.
    prefs().reset();
    EXPECT_EQ(prefs().getInt("kept"), 1);
    EXPECT_EQ(prefs().getInt("lost", -1), -1);
}

TEST_F(PreferencesTest, FlushLeavesOnlyTheFinalFile) {
    prefs().setInt("a", 1);
    ASSERT_TRUE(prefs().flush());
    // The second flush has to replace an existing file, and neither of the two may leave a
    // temporary one behind.
    prefs().setInt("a", 2);
    ASSERT_TRUE(prefs().flush());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"preferences.xml"});
}

TEST_F(PreferencesTest, LoadingRemovesTheTemporaryFileOfAKilledFlush) {
    _dir.write("preferences.xml", "<preferences><item key=\"a\" value=\"1\"/></preferences>");
    _dir.write("preferences.xml.tmp-Q7w2Zx", "<preferences><item key=\"a\" va");
    // This first read triggers the load, which takes the value from the complete file and deletes
    // the truncated leftover next to it.
    EXPECT_EQ(prefs().getInt("a"), 1);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"preferences.xml"});
}

TEST_F(PreferencesTest, NothingIsWrittenWithoutChanges) {
    EXPECT_EQ(prefs().getInt("x", 5), 5);
    // With nothing to save, flush reports success and creates no file.
    EXPECT_TRUE(prefs().flush());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(PreferencesTest, DamagedFileIsLoggedAndStartsEmpty) {
    // The cases are a file without contents, plain text, XML cut off inside an element, and
    // well-formed XML with the wrong root element, which gets its own message.
    const std::pair<const char*, const char*> cases[] = {
        {"", "damaged"},
        {"not xml at all <", "damaged"},
        {"<preferences><item key=\"a\" value=\"1\"", "damaged"},
        {"<settings><item key=\"a\" value=\"1\"/></settings>", "no <preferences>"},
    };
    for (const auto& [contents, complaint] : cases) {
        SCOPED_TRACE(contents);
        _dir.write("preferences.xml", contents);
        // Dropping the loaded state makes the next getter read the damaged file just written. The
        // capture starts before that read so that it sees the complaint.
        prefs().reset();
        test::LogCapture capture;
        EXPECT_EQ(prefs().getInt("a", -1), -1);
        EXPECT_TRUE(capture.contains(file()));
        EXPECT_TRUE(capture.contains(complaint));
    }
    // A damaged file must not block saving: the new value replaces it and survives a reload.
    prefs().setInt("a", 4);
    ASSERT_TRUE(prefs().flush());
    prefs().reset();
    EXPECT_EQ(prefs().getInt("a"), 4);
}

TEST_F(PreferencesTest, ItemsWithoutAKeyAreSkipped) {
    _dir.write("preferences.xml",
               "<preferences><item value=\"x\"/><item key=\"good\" value=\"5\"/></preferences>");
    test::LogCapture capture;
    EXPECT_EQ(prefs().getInt("good"), 5);
    EXPECT_TRUE(capture.contains("without a key"));
}

TEST_F(PreferencesTest, UnwritableDirectoryFailsTheFlushWithALog) {
    // The change is made while the directory still exists. It leaves something to save, without
    // which flush would report success.
    prefs().setInt("a", 1);
    std::filesystem::remove_all(_dir.path());
    test::LogCapture capture;
    EXPECT_FALSE(prefs().flush());
    EXPECT_TRUE(capture.contains(file()));
}

} // namespace
} // namespace sw
