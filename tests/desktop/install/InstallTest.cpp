#include "desktop/install/InstalledGame.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace sw {
namespace {

using test::run;
using test::RunResult;

const std::string kAppId = "org.stonewatch.Stonewatch";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool haveCommand(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The [Desktop Entry] group's keys.
std::map<std::string, std::string> desktopEntry(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream in(readFile(path));
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            group = line;
        } else if (std::size_t eq = line.find('='); group == "[Desktop Entry]" && eq != std::string::npos) {
            keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

#if defined(__SANITIZE_ADDRESS__)
#define SW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SW_ADDRESS_SANITIZER 1
#endif
#endif

TEST(BuiltProgram, HoldsNoAbsoluteSourcePath) {
#if defined(SW_ADDRESS_SANITIZER)
    // The address sanitizer records each instrumented global's file as the compiler was given
    // it, past the prefix map; the builds that are shipped carry no sanitizer.
    GTEST_SKIP() << "sanitizer build: its global descriptors keep absolute source paths";
#endif
    const std::string binary = readFile(test::programPath());
    ASSERT_FALSE(binary.empty()) << test::programPath();
    const std::string source = std::string(SW_SOURCE_DIR) + "/";
    std::size_t at = binary.find(source);
    if (at != std::string::npos) {
        std::size_t end = binary.find('\0', at);
        ADD_FAILURE() << "the program names its source tree: "
                      << binary.substr(at, std::min<std::size_t>(end - at, 200));
    }
}

// One `cmake --install` of the build tree into a temporary prefix, shared by the cases.
class InstallTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefixDir = new test::TempDir();
        install = new RunResult(run(std::string(SW_CMAKE_COMMAND) + " --install " + SW_BINARY_DIR +
                                    " --prefix " + prefixDir->path()));
    }
    static void TearDownTestSuite() {
        delete install;
        delete prefixDir;
    }
    void SetUp() override { ASSERT_EQ(install->exitCode, 0) << install->output; }

    static fs::path prefix() { return prefixDir->path(); }

    static test::TempDir* prefixDir;
    static RunResult* install;
};

test::TempDir* InstallTree::prefixDir = nullptr;
RunResult* InstallTree::install = nullptr;

TEST_F(InstallTree, ThePackIsInstalledWholeBesideTheProgram) {
    fs::path program = prefix() / "bin/stonewatch";
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);

    const fs::path built = fs::path(SW_BINARY_DIR) / "content";
    const fs::path installed = prefix() / "share/stonewatch";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        fs::path copy = installed / fs::relative(entry.path(), built);
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_EQ(fs::file_size(copy), entry.file_size()) << copy;
    }
    EXPECT_GT(files, 20);
    EXPECT_TRUE(fs::is_regular_file(installed / "icon.png"));
}

TEST_F(InstallTree, DesktopEntryStartsTheProgramByNameWithTheThemeIcon) {
    fs::path entryPath = prefix() / "share/applications" / (kAppId + ".desktop");
    auto entry = desktopEntry(entryPath);
    ASSERT_FALSE(entry.empty()) << entryPath;
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Exec"], "stonewatch");
    EXPECT_EQ(entry["Name"], "Stonewatch");
    EXPECT_EQ(entry["Categories"], "Game;StrategyGame;");
    EXPECT_EQ(entry["Terminal"], "false");
    // SDL names the window's class after the program; the desktop matches windows to entries by it.
    EXPECT_EQ(entry["StartupWMClass"], "stonewatch");

    const std::string icon = entry["Icon"];
    ASSERT_EQ(icon, kAppId);
    const fs::path theme = prefix() / "share/icons/hicolor";
    for (int size : {48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        test::Screenshot png((theme / dir / "apps" / (icon + ".png")).string());
        ASSERT_TRUE(png.ok()) << dir;
        EXPECT_EQ(png.width(), size) << dir;
        EXPECT_EQ(png.height(), size) << dir;
        // Drawn, not empty: the middle of the badge is opaque.
        EXPECT_EQ(png.at(size / 2, size / 2).a, 255) << dir;
    }
    const std::string svg = readFile(theme / "scalable/apps" / (icon + ".svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(InstallTree, MetainfoNamesTheDesktopEntryAndThisVersion) {
    const fs::path path = prefix() / "share/metainfo" / (kAppId + ".metainfo.xml");
    const std::string text = readFile(path);
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_NE(text.find("<id>" + kAppId + "</id>"), std::string::npos);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(text.find("<project_license>MIT</project_license>"), std::string::npos);
    // The newest release comes first and must be the version being built.
    std::size_t release = text.find("<release ");
    ASSERT_NE(release, std::string::npos);
    EXPECT_EQ(text.find("version=\"" + std::string(SW_PROJECT_VERSION) + "\"", release),
              text.find("version=", release))
        << "the first <release> is not " << SW_PROJECT_VERSION;
    if (!haveCommand("appstreamcli")) {
        GTEST_SKIP() << "appstreamcli is not installed: the metainfo file was not validated";
    }
    RunResult validate = run("appstreamcli validate --no-net " + path.string());
    EXPECT_EQ(validate.exitCode, 0) << validate.output;
}

TEST_F(InstallTree, LicenceIsInstalled) {
    const std::string licence = readFile(prefix() / "share/doc/stonewatch/copyright");
    EXPECT_EQ(licence, readFile(fs::path(SW_SOURCE_DIR) / "LICENSE"));
    EXPECT_NE(licence.find("Stonewatch developers"), std::string::npos);
}

// Started by its full path from elsewhere, the program finds the pack under ../share and
// shows the same title as the build tree's program does with the build's pack.
TEST_F(InstallTree, InstalledProgramShowsTheTitleFromAnotherDirectory) {
    test::TempDir elsewhere, reference;
    const std::string installed = (prefix() / "bin/stonewatch").string();
    RunResult r = test::runTitle(elsewhere.path(), "", installed, "shot.png");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("does not exist"), std::string::npos) << r.output;
    test::expectTitleShown(elsewhere.path() + "shot.png");

    RunResult built = test::runTitle(
        reference.path(), "", test::programPath() + " --resources " + SW_BINARY_DIR + "/content", "shot.png");
    ASSERT_EQ(built.exitCode, 0) << built.output;
    test::Screenshot a(elsewhere.path() + "shot.png"), b(reference.path() + "shot.png");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.difference(b, 0, 0, a.width(), a.height()), 0);
}

// The window carries the program's icon: X keeps it as _NET_WM_ICON on the top-level window,
// which xprop reports with its size.
TEST_F(InstallTree, WindowCarriesTheIcon) {
    for (const char* tool : {"xvfb-run", "xwininfo", "xprop"}) {
        if (!haveCommand(tool)) {
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh brings it)";
        }
    }
    test::TempDir dir;
    // SDL may replace the first window when it sets up the renderer, so the probe asks
    // again until a window answers with an icon or the program has ended.
    const std::string script = dir.write("probe.sh", R"(
"$1" --writable "$2" --seconds 3 >"$2/run.log" 2>&1 &
pid=$!
while kill -0 $pid 2>/dev/null; do
    id=$(xwininfo -root -tree | awk '/\("stonewatch" / {print $1; exit}')
    if [ -n "$id" ]; then
        icon=$(xprop -id "$id" -len 8 _NET_WM_ICON 2>&1)
        case "$icon" in *"Icon ("*) break ;; esac
    fi
    sleep 0.1
done
echo "$icon"
wait
cat "$2/run.log"
)");
    // As in the runner's own window test: the suites' dummy video driver would hide the X
    // server, and the X client libraries keep allocations the leak check would report.
    RunResult r =
        run("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
            "xvfb-run -a -s '-screen 0 1366x768x24' sh " +
            script + " " + (prefix() / "bin/stonewatch").string() + " " + dir.path());
    EXPECT_NE(r.output.find("Icon (256 x 256)"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no window icon"), std::string::npos) << r.output;
}

} // namespace
} // namespace sw
