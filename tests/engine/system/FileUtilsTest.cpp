/*
 * Checks file lookup, reading, directory creation and the writable path against real temporary
 * directories. The fixture puts files of the same name in several places, each with contents that
 * name the place, so one read shows which directory won. Lookups go through the FileUtils
 * singleton, whose root, search paths and writable path are shared state; it is therefore reset
 * before and after each test.
 */
#include "system/FileUtils.h"

#include "EnvOverride.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace sw {
namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    // Both a.txt and b.txt exist in the root, but mobile overrides only the first and en only the
    // second. That gap is what lets the tests see a lookup fall through to the next search path.
    void SetUp() override {
        fu().reset();
        fu().setResourceRoot(_root.path());
        _root.write("a.txt", "root a");
        _root.write("b.txt", "root b");
        _root.write("mobile/a.txt", "mobile a");
        _root.write("en/b.txt", "en b");
        _root.write("en/sub/d.txt", "en d");
        _other.write("c.txt", "other c");
    }
    void TearDown() override { fu().reset(); }

    static FileUtils& fu() { return FileUtils::instance(); }

    test::TempDir _root;
    test::TempDir _other;
};

TEST_F(FileUtilsTest, ResolvesThroughSearchPathsInOrder) {
    struct Case {
        std::vector<std::string> paths;
        std::string file;
        std::string expected; // contents, "" when nothing holds the file
    };
    const std::string otherDir = _other.path();
    // The first search path that holds the file wins. With en, mobile and the root, a.txt gives
    // "mobile a" because en has none; with mobile alone, b.txt is not found, since the root is
    // searched only when it is listed. An absolute search path may lie outside the root.
    const Case cases[] = {
        {{"mobile", "en", ""}, "a.txt", "mobile a"},
        {{"mobile", "en", ""}, "b.txt", "en b"},
        {{"en", "mobile", ""}, "a.txt", "mobile a"},
        {{"", "mobile"}, "a.txt", "root a"},
        {{"mobile/"}, "a.txt", "mobile a"},
        {{"mobile"}, "b.txt", ""},
        {{"en"}, "sub/d.txt", "en d"},
        {{"mobile", otherDir}, "c.txt", "other c"},
        {{}, "a.txt", ""},
        {{""}, "mobile", ""}, // a directory is not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " in " + ::testing::PrintToString(c.paths));
        fu().setSearchPaths(c.paths);
        // The getter returns the paths as they were given, so "mobile/" keeps its slash.
        EXPECT_EQ(fu().getSearchPaths(), c.paths);
        EXPECT_EQ(fu().getStringFromFile(c.file), c.expected);
        // The three lookups must agree: a missing file reads as empty, does not exist and has an
        // empty full path.
        EXPECT_EQ(fu().isFileExist(c.file), !c.expected.empty());
        EXPECT_EQ(fu().fullPathForFilename(c.file).empty(), c.expected.empty());
    }
}

TEST_F(FileUtilsTest, EmptyEntryIsTheResourceRoot) {
    fu().setSearchPaths({""});
    EXPECT_EQ(fu().fullPathForFilename("a.txt"), _root.path() + "a.txt");
}

TEST_F(FileUtilsTest, RootWithoutTrailingSlashGainsOne) {
    std::string root = _root.path();
    // This relies on the temporary directory's path ending in a slash; removing it gives the root
    // that has to be completed.
    root.pop_back();
    fu().setResourceRoot(root);
    EXPECT_EQ(fu().getResourceRoot(), _root.path());
    EXPECT_EQ(fu().getStringFromFile("a.txt"), "root a");
}

TEST_F(FileUtilsTest, AbsolutePathsPassThroughWhenTheyExist) {
    // With no search paths, only the handling of absolute paths can find the file.
    fu().setSearchPaths({});
    const std::string existing = _other.path() + "c.txt";
    EXPECT_EQ(fu().fullPathForFilename(existing), existing);
    EXPECT_EQ(fu().getStringFromFile(existing), "other c");
    // A missing absolute path gives an empty result rather than the path that was passed in.
    EXPECT_EQ(fu().fullPathForFilename(_other.path() + "missing.txt"), "");
}

TEST_F(FileUtilsTest, ChangingSearchPathsOrRootDropsCachedResolutions) {
    fu().setSearchPaths({"mobile", ""});
    EXPECT_EQ(fu().getStringFromFile("a.txt"), "mobile a");
    // The same name is read again with the order reversed. A resolution kept from the first read
    // would still give "mobile a".
    fu().setSearchPaths({"", "mobile"});
    EXPECT_EQ(fu().getStringFromFile("a.txt"), "root a");

    test::TempDir second;
    second.write("a.txt", "second a");
    // The search paths stay as they are and are now applied to the new root.
    fu().setResourceRoot(second.path());
    EXPECT_EQ(fu().getStringFromFile("a.txt"), "second a");
}

// A miss must not be remembered, or the file written afterwards would stay invisible. No search
// paths are set here, so those left by the reset have to reach the root.
TEST_F(FileUtilsTest, FileCreatedAfterAMissIsFound) {
    EXPECT_FALSE(fu().isFileExist("late.txt"));
    _root.write("late.txt", "late");
    EXPECT_EQ(fu().getStringFromFile("late.txt"), "late");
}

TEST_F(FileUtilsTest, MissingFilesReadAsEmpty) {
    // The last entry exists but is a directory, which has to read as empty like a missing file.
    for (const std::string& path :
         {std::string("nope.txt"), std::string(""), std::string("/no/such/file"), std::string("mobile")}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(fu().getDataFromFile(path).empty());
        EXPECT_EQ(fu().getStringFromFile(path), "");
        EXPECT_FALSE(fu().isFileExist(path));
    }
}

TEST_F(FileUtilsTest, BinaryDataRoundTrips) {
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The nine bytes also hold line endings and 0xff, which a text-mode read or a signed
    // conversion could change.
    const std::string bytes("\0\x01\xff\n\r\0end", 9);
    _root.write("bin.dat", bytes);
    const std::vector<uint8_t> data = fu().getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

TEST_F(FileUtilsTest, DirectoriesResolveThroughSearchPaths) {
    // The directory sub is found only below en, and mobile only below the root, so both entries
    // are needed.
    fu().setSearchPaths({"en", ""});
    EXPECT_TRUE(fu().isDirectoryExist("sub"));
    EXPECT_TRUE(fu().isDirectoryExist("mobile"));
    EXPECT_TRUE(fu().isDirectoryExist(_other.path()));
    EXPECT_FALSE(fu().isDirectoryExist("a.txt"));
    EXPECT_FALSE(fu().isDirectoryExist("nowhere"));
}

TEST_F(FileUtilsTest, CreateDirectoryMakesParentsAndAcceptsExisting) {
    const std::string nested = _other.path() + "x/y/z";
    EXPECT_TRUE(fu().createDirectory(nested));
    EXPECT_TRUE(fu().isDirectoryExist(nested));
    // Creating a directory that already exists counts as success, but a path taken by a regular
    // file is a failure.
    EXPECT_TRUE(fu().createDirectory(nested));
    EXPECT_FALSE(fu().createDirectory(_other.path() + "c.txt"));
    EXPECT_FALSE(fu().createDirectory(""));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnFirstUse) {
    fu().setWritablePath(_other.path() + "save/slot");
    const std::string path = fu().getWritablePath();
    // The path comes back with the slash it was given without, and both missing levels have been
    // created.
    EXPECT_EQ(path, _other.path() + "save/slot/");
    EXPECT_TRUE(fu().isDirectoryExist(path));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsTheEnvironment) {
    const std::string base = _other.path();
    struct Case {
        std::optional<std::string> xdg;
        std::string home;
        std::string expected;
    };
    // XDG_DATA_HOME wins when it is set to an absolute path; when unset or relative, the path is
    // built below HOME. The last case uses home2 because home was already created by the case
    // before, which would make the existence check prove nothing.
    const Case cases[] = {
        {base + "xdg", base + "home", base + "xdg/stonewatch/"},
        {std::nullopt, base + "home", base + "home/.local/share/stonewatch/"},
        {"relative/ignored", base + "home2", base + "home2/.local/share/stonewatch/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both variables are replaced before the writable path is cleared, so the default is
        // worked out from this case's values.
        test::EnvOverride xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        test::EnvOverride home("HOME", c.home.c_str());
        fu().setWritablePath("");
        EXPECT_EQ(fu().getWritablePath(), c.expected);
        EXPECT_TRUE(fu().isDirectoryExist(c.expected));
    }
}

} // namespace
} // namespace sw
