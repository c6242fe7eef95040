/*
 * Builds the Debian package once for the suite, unpacks it, and then checks its control fields,
 * its file list and a launch of the unpacked program. The suite setup runs the commands and keeps
 * their results in static members. The setup before each test judges those results, so a failed
 * build shows up as a failure of the tests themselves. Where dpkg-deb is missing nothing is built
 * and the tests are skipped.
 */
#include "desktop/install/InstalledGame.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace sw {
namespace {

using test::run;
using test::RunResult;

// Command output ends in a newline, which would otherwise land in the middle of the package's file
// name: "amd64\n" becomes "amd64". Text made up of nothing but spaces and newlines becomes empty.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The package made once with the build's cpack from the build tree, and unpacked with
// dpkg-deb into a temporary root, as a packager's machine would.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Returning here leaves haveDpkg false and the result pointers null, so SetUp must test
        // the flag before it dereferences them.
        if (std::system("command -v dpkg-deb >/dev/null 2>&1") != 0) {
            return;
        }
        haveDpkg = true;
        work = new test::TempDir();
        const std::string arch = trimmed(run("dpkg --print-architecture").output);
        // The file is looked up by this name, not searched for, so it must match what cpack
        // writes: version 1.2.3 on amd64 gives stonewatch_1.2.3_amd64.deb.
        debName = "stonewatch_" + std::string(SW_PROJECT_VERSION) + "_" + arch + ".deb";
        build = new RunResult(run(std::string(SW_CPACK_COMMAND) + " --config " + SW_BINARY_DIR +
                                  "/CPackConfig.cmake -B " + work->path() + "out"));
        deb = work->path() + "out/" + debName;
        unpack = new RunResult(run("dpkg-deb -x " + deb + " " + work->path() + "root"));
    }
    static void TearDownTestSuite() {
        delete build;
        delete unpack;
        delete work;
    }
    void SetUp() override {
        if (!haveDpkg) {
            GTEST_SKIP() << "dpkg-deb is not installed (Debian's dpkg; scripts/install-deps.sh brings "
                            "dpkg-dev): the package was not built";
        }
        // The build is judged before the unpacking, which was tried even if the build had failed,
        // so the first cause is the one reported.
        ASSERT_EQ(build->exitCode, 0) << build->output;
        ASSERT_TRUE(fs::is_regular_file(deb)) << debName << " not written:\n" << build->output;
        ASSERT_EQ(unpack->exitCode, 0) << unpack->output;
    }

    static std::string field(const std::string& name) {
        return trimmed(run("dpkg-deb -f " + deb + " " + name).output);
    }
    static fs::path root() { return work->path() + "root"; }

    static bool haveDpkg;
    static test::TempDir* work;
    static RunResult* build;
    static RunResult* unpack;
    static std::string debName;
    static std::string deb;
};

bool DebianPackage::haveDpkg = false;
test::TempDir* DebianPackage::work = nullptr;
RunResult* DebianPackage::build = nullptr;
RunResult* DebianPackage::unpack = nullptr;
std::string DebianPackage::debName;
std::string DebianPackage::deb;

TEST_F(DebianPackage, ControlFieldsAreComputed) {
    EXPECT_EQ(field("Package"), "stonewatch");
    EXPECT_EQ(field("Version"), SW_PROJECT_VERSION);
    EXPECT_EQ(field("Section"), "games");
    // dpkg-shlibdeps found the libraries the program links, with versions.
    const std::string depends = field("Depends");
    // The opening bracket is part of the search text, so a dependency without a version fails:
    // "libc6 (>= 2.34)" matches, a bare "libc6" does not.
    for (const char* library : {"libc6 (", "libstdc++6 (", "libsdl2-2.0-0 (", "libsdl2-image-2.0-0 (",
                                "libsdl2-mixer-2.0-0 (", "libsdl2-ttf-2.0-0 (", "libpugixml1v5 ("}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from: " << depends;
    }
}

TEST_F(DebianPackage, HoldsTheInstallUnderUsr) {
    for (const char* file : {"usr/bin/stonewatch", "usr/share/stonewatch/icon.png",
                             "usr/share/applications/org.stonewatch.Stonewatch.desktop",
                             "usr/share/metainfo/org.stonewatch.Stonewatch.metainfo.xml",
                             "usr/share/icons/hicolor/48x48/apps/org.stonewatch.Stonewatch.png",
                             "usr/share/icons/hicolor/scalable/apps/org.stonewatch.Stonewatch.svg",
                             "usr/share/doc/stonewatch/copyright"}) {
        EXPECT_TRUE(fs::is_regular_file(root() / file)) << file;
    }
}

// As a desktop launcher starts it: by name through PATH, from a directory that has nothing
// to do with the install, without --resources.
TEST_F(DebianPackage, UnpackedProgramStartedByNameShowsTheTitle) {
    test::TempDir elsewhere;
    // The unpacked directory comes first so that it wins over an installed copy. The shell that
    // runs the command expands $PATH, and the quotes keep a value with spaces in one piece.
    const std::string path = "PATH=" + (root() / "usr/bin").string() + ":\"$PATH\"";
    RunResult which = run("env " + path + " sh -c 'command -v stonewatch'");
    // If the name resolved to another copy on the machine, the launch below would test the wrong
    // program.
    ASSERT_EQ(trimmed(which.output), (root() / "usr/bin/stonewatch").string());

    RunResult r = test::runTitle(elsewhere.path(), path, "stonewatch", "shot.png");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("does not exist"), std::string::npos) << r.output;
    test::expectTitleShown(elsewhere.path() + "shot.png");
}

} // namespace
} // namespace sw
