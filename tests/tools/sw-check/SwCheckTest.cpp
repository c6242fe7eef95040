#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace sw {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(SW_SOURCE_DIR) + "/tests/tools/sw-check/fixtures/";

struct ToolRun {
    int status = -1;
    std::vector<std::string> lines; // standard output
    std::string err;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ToolRun runTool(const std::string& arguments, const std::string& scratch) {
    const std::string out = scratch + "out.txt";
    const std::string err = scratch + "err.txt";
    const std::string command =
        std::string(SW_BINARY_DIR) + "/tools/sw-check/sw-check " + arguments + " >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(readFile(out));
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(line);
    }
    run.err = readFile(err);
    return run;
}

// A resource root made of the base fixture (a small pack that passes) with one fixture laid
// over it; a fixture's file REMOVED lists files of the base it takes away.
class SwCheck : public testing::Test {
protected:
    std::string root(const std::string& fixture = {}) {
        const std::string dir = _dir.path() + "root/";
        fs::remove_all(dir);
        fs::copy(kFixtures + "base", dir, fs::copy_options::recursive);
        if (!fixture.empty()) {
            fs::copy(kFixtures + fixture, dir,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            std::istringstream removed(readFile(dir + "REMOVED"));
            for (std::string path; std::getline(removed, path);) {
                fs::remove(dir + path);
            }
            fs::remove(dir + "REMOVED");
        }
        return dir;
    }

    ToolRun run(const std::string& arguments) const { return runTool(arguments, _dir.path()); }

    test::TempDir _dir;
};

TEST_F(SwCheck, BaseFixtureHasNoProblems) {
    const ToolRun result = run(root());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.lines, testing::IsEmpty());
    EXPECT_THAT(result.err, testing::HasSubstr("no problems (5 documents, languages en, ru)"));
}

TEST_F(SwCheck, HelpAndUsageErrors) {
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.lines, testing::Contains(testing::HasSubstr("Usage: sw-check [options] DIR")));
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("--bogus " + root()).status, 2);
    const ToolRun missing = run(_dir.path() + "nothing-here");
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, testing::HasSubstr("is not a directory"));
}

struct BrokenFixture {
    const char* fixture;
    // Each broken fixture fails with this line, among the problems it prints.
    const char* line;
};

// One fixture per kind of reference; each breaks one and must fail with a message naming
// the file, the element and what does not resolve. Lines end with the language when the
// problem occurs with one language only.
const BrokenFixture kBroken[] = {
    {"template", "ini/widgets/panel.xml: /panel/children/node[name=frame]/@template: "
                 "template \"ini/widgets/frame.xml\" not found"},
    {"type",
     "ini/widgets/panel.xml: /panel/children/node[name=icon]/@type: type \"sprit\" is not registered"},
    {"frame", "ini/widgets/panel.xml: /panel/@image: frame \"banner.png\" is not in atlas \"title\" "
              "(images/title.plist)"},
    {"atlas",
     "ini/widgets/panel.xml: /panel/@image: image \"icons::gem.png\": atlas \"icons\" is not registered "
     "by ini/titlescene/my_mylayer_short.xml"},
    {"loading-atlas",
     "ini/widgets/panel.xml: /panel/@image: atlas \"guards\" is registered by the level-loading "
     "screen only (ini/my_mylevelloadingscene.xml); frames are looked up in the title's "
     "atlases, so \"guards::logo.png\" is not found"},
    {"title-atlas",
     "ini/titlescene/ru/my_mylayer_short.xml: /layer/resources/atlases/atlas[name=title_ru]/@path: "
     "atlas plist \"images/ru/title.plist\" not found (language ru)"},
    {"panel", "ini/widgets/panel.xml: /panel/@folder: panel piece: frame \"frame/1.png\" is not in atlas "
              "\"title\" (images/title.plist)"},
    {"image", "ini/widgets/panel.xml: /panel/@image: image \"images/banner.png\" not found"},
    {"image-damaged",
     "ini/widgets/panel.xml: /panel/@image: image \"images/banner.png\" does not load: Image "
     "'images/banner.png': undecodable image"},
    {"font", "ini/widgets/panel.xml: /panel/@font: font \"fonts/gothic.fnt\" not found"},
    {"font-page",
     "ini/widgets/panel.xml: /panel/@font: font \"fonts/gothic.fnt\" does not load: TextureCache: "
     "cannot load 'fonts/gothic.png': file not found"},
    {"glyph",
     "ini/widgets/panel.xml: /panel/@text: font \"fonts/whitefont1.fnt\" has no glyph for \"\u20bd\" "
     "(U+20BD) in \"5 \u20bd\" (language ru)"},
    {"required-glyph", "fonts/whitefont1.fnt: font \"fonts/whitefont1.fnt\" has no glyph for \"@\" (U+0040), "
                       "\"&\" (U+0026), \"\\\" (U+005C), which the code's texts use"},
    {"sound", "ini/widgets/panel.xml: /panel/events/list[name=onclick]/playsound/@sound: "
              "sound \"audio/sound/gong.ogg\" not found"},
    {"sound-file", "ini/my_mysounds.xml: /sounds/sound[name=buy_gear]/@value: "
                   "sound \"audio/sound/coins.ogg\" not found"},
    {"sound-macro", "ini/my_mysounds.xml: macro \"buy_gear\", which the code plays, is not defined"},
    {"macro", "ini/widgets/panel.xml: /panel/events/list[name=onclick]/playsound/@sound: "
              "macro \"sound_buton\" is defined nowhere; it reads as \"sound_buton\""},
    {"text-key", "ini/widgets/panel.xml: /panel/@text: text key \"start_game\" is in no language pack"},
    {"text-column", "lang/languages_ext.xml: /texts/row: key \"quit\" has no text for language \"ru\""},
    {"text-reference", "lang/languages_ext.xml: /texts/row: text of \"welcome\" for \"ru\" refers to "
                       "#game_name#, which is no key"},
    {"lang-settings", "lang/lang.xml: /lang/@default: language code \"de\" is not in the \"id\" row"},
    {"action", "ini/widgets/panel.xml: /panel/@action: action \"FadeInn\" is not in the action language"},
    {"animate",
     "ini/widgets/panel.xml: /panel/@action: Animate: frame \"logo2.png\" is not in atlas \"title\" "
     "(images/title.plist)"},
    {"callback", "ini/widgets/panel.xml: /panel/children/node[name=settings]/@callback: "
                 "callback \"settings\" is resolved by no class that loads this file"},
    {"pushlayer",
     "ini/widgets/panel.xml: /panel/children/node[name=settings]/@callback: "
     "callback \"pushlayer:ini/dialogs/my_mysettings.xml\": \"ini/dialogs/my_mysettings.xml\" not found"},
    {"event-type", "ini/widgets/panel.xml: /panel/events/list[name=open]/playsund: "
                   "event type \"playsund\" is not registered"},
    {"event-action", "ini/widgets/panel.xml: /panel/events/list[name=open]/runaction/@action: "
                     "action \"shw\" is not one of this node's actions"},
    {"createnode", "ini/widgets/panel.xml: /panel/events/list[name=open]/createnode/path/@file: "
                   "createnode file \"ini/widgets/sparkle.xml\" not found"},
    {"scene", "ini/widgets/panel.xml: /panel/events/list[name=open]/scenestack/@scene: "
              "scene \"shop\" is none the game builds"},
    {"attribute",
     "ini/widgets/panel.xml: /panel/@imgae: attribute \"imgae\" is no property; nothing reads it"},
    {"element", "ini/widgets/panel.xml: /panel/animations: loader: xml node will not reading. "
                "path=[/panel/animations]"},
    {"xml", "ini/widgets/panel.xml: is not well-formed XML at line 3, column 3: Start-end tags mismatch"},
    {"twin", "dat/widgets/panel.dat: holds no record \"ini/widgets/panel.xml\""},
    {"document", "ini/dialogs/my_myrestart_app.xml: missing: the code reads it as the dialog after switching "
                 "the screen mode"},
    {"required-file", "images/my_mysquare.png: image \"images/my_mysquare.png\" not found "
                      "(shadows, health bars and lasers)"},
    {"required-node", "ini/dialogs/my_mygameexit.xml: node \"menu\", which the code looks up, is missing"},
    {"character", "ini/my_mylevelloadingscene.xml: /scene/paramcollection/character1: "
                  "parameter \"character1\" names child \"archer\", which is not there"},
};

void PrintTo(const BrokenFixture& broken, std::ostream* out) {
    *out << broken.fixture;
}

class SwCheckBroken : public SwCheck, public testing::WithParamInterface<BrokenFixture> {};

TEST_P(SwCheckBroken, FailsNamingTheReference) {
    const ToolRun result = run(root(GetParam().fixture));
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_THAT(result.lines, testing::Contains(testing::StartsWith(GetParam().line)))
        << testing::PrintToString(result.lines);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SwCheckBroken, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenFixture>& info) {
                             std::string name = info.param.fixture;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The game's registration books "menuitemcooldown"; a class of the game may read any
// attribute by name, so none of them is reported, while the "attribute" fixture's is.
TEST_F(SwCheck, TypesTheGameRegistersMayTakeAttributesOfTheirOwn) {
    const ToolRun result = run(root("game-type"));
    EXPECT_EQ(result.status, 0) << testing::PrintToString(result.lines) << result.err;
    EXPECT_THAT(result.lines, testing::IsEmpty());
}

TEST_F(SwCheck, OneLanguageRunsInProcess) {
    const ToolRun result = run("--language ru " + root("glyph"));
    EXPECT_EQ(result.status, 1);
    // With one language checked, nothing is marked as that language's own.
    EXPECT_THAT(result.lines, testing::Contains(testing::EndsWith("in \"5 \u20bd\"")));
    EXPECT_EQ(run("--language en " + root("glyph")).status, 0);
}

TEST(SwCheckContentPack, HasNoProblems) {
    const std::string pack = std::string(SW_BINARY_DIR) + "/content/";
    if (!fs::is_directory(pack + "ini")) {
        GTEST_SKIP() << "the content pack is not built (" << pack << ")";
    }
    test::TempDir scratch;
    const ToolRun result = runTool(pack, scratch.path());
    EXPECT_EQ(result.status, 0) << testing::PrintToString(result.lines) << result.err;
}

} // namespace
} // namespace sw
