/*
 * Runs the built sw-check program on small resource packs and compares its exit status and output
 * with what each pack should give. A pack is the base fixture, which has no problems, with one
 * other fixture copied over it, so what the tool reports comes from that difference. Problems and
 * warnings are read from standard output, one to a line, while the closing count and usage errors
 * are read from standard error. Status 0 means no problems, 1 problems found and 2 a wrong command
 * line. A last test checks the real content pack when it has been built.
 */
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

// Ends in a slash because fixture names are appended to it directly.
const std::string kFixtures = std::string(SW_SOURCE_DIR) + "/tests/tools/sw-check/fixtures/";

// What one run of the tool left behind. The two streams are kept apart because the tests demand an
// exact list of problems on standard output, while the summary on standard error may be there at
// the same time.
struct ToolRun {
    // Stays -1 unless the program ended by itself, so a run that did not is not mistaken for one
    // of the exit codes 0, 1 and 2 that the tests expect.
    int status = -1;
    std::vector<std::string> lines; // standard output
    std::string err;
};

// Reads the whole file unchanged. A file that is not there gives an empty string and no error, and
// root() counts on this for fixtures that have no REMOVED list.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Starts the tool through the shell with both output streams sent to files, then reads these back.
// The scratch path must end in a slash, as the file names are appended to it. Each run overwrites
// the two files of the run before, so two runs must not share a scratch directory at the same
// time; the result itself is a copy and stays valid after later runs.
ToolRun runTool(const std::string& arguments, const std::string& scratch) {
    const std::string out = scratch + "out.txt";
    const std::string err = scratch + "err.txt";
    // The arguments go to the shell as they are, without quotes, so a path with a space in it
    // would be split into two arguments. An empty string is allowed and runs the tool with no
    // argument, which the usage test needs.
    const std::string command =
        std::string(SW_BINARY_DIR) + "/tools/sw-check/sw-check " + arguments + " >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    ToolRun run;
    // std::system returns a wait status and not the exit code. The code can be taken from it only
    // when the program exited normally; a program ended by a signal gives -1 here and so fails the
    // tests, which compare with 0, 1 or 2.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(readFile(out));
    // getline drops the line ends, and the newline after the last line adds no empty entry, so a
    // run that prints nothing gives an empty list. The matchers for an empty list and for exact
    // lists depend on that.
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
    // Builds the pack afresh and returns its path, which ends in a slash and is the same for every
    // call in a test. A second call replaces the pack of the first, so a test has to run the tool
    // on one pack before it asks for the next. Without an argument the result is the plain base
    // fixture.
    std::string root(const std::string& fixture = {}) {
        const std::string dir = _dir.path() + "root/";
        // Copying adds and replaces files but does not take away others. Without this step, files
        // that only an earlier fixture of the same test had would stay and show up as problems of
        // the next one.
        fs::remove_all(dir);
        fs::copy(kFixtures + "base", dir, fs::copy_options::recursive);
        if (!fixture.empty()) {
            // overwrite_existing lets a fixture bring its own version of a file of the base;
            // without it the copy would stop with an error at the first file that is in both. A
            // fixture therefore holds only the files in which it differs, under the same relative
            // paths.
            fs::copy(kFixtures + fixture, dir,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            // The list has just been copied into the root along with the rest of the fixture. It
            // holds one path to a line, relative to the root, and no blank lines, as a blank one
            // would name the root itself. For a fixture without a list the text is empty and the
            // loop does nothing.
            std::istringstream removed(readFile(dir + "REMOVED"));
            for (std::string path; std::getline(removed, path);) {
                // Removing a path that does not exist is no error, so a misspelt entry in the list
                // goes unnoticed here and shows only in a test that then misses its message.
                fs::remove(dir + path);
            }
            // The list belongs to the test and not to the pack, so it is gone before the tool
            // looks at the directory. Where there was none, this does nothing.
            fs::remove(dir + "REMOVED");
        }
        return dir;
    }

    // The output files lie beside the root directory and not in it, so the tool's own output does
    // not become part of the pack it checks.
    ToolRun run(const std::string& arguments) const { return runTool(arguments, _dir.path()); }

    test::TempDir _dir;
};

// The ground the other tests stand on: if the base had a problem of its own, the tests that expect
// no lines or an exact list of lines would fail too, and the cause would be here.
TEST_F(SwCheck, BaseFixtureHasNoProblems) {
    const ToolRun result = run(root());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.lines, testing::IsEmpty());
    // The count covers the base fixture's documents, so a document added to or taken from it
    // changes this number. The tests further down that expect 19 or 20 documents have to follow.
    EXPECT_THAT(result.err, testing::HasSubstr("no problems (19 documents, languages en, ru)"));
}

// Help is a success and prints to standard output. A missing directory argument, an unknown option
// and a path that is no directory all end with 2, which keeps a wrong call apart from a pack with
// problems, which ends with 1.
TEST_F(SwCheck, HelpAndUsageErrors) {
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.lines, testing::Contains(testing::HasSubstr("Usage: sw-check [options] DIR")));
    EXPECT_EQ(run("").status, 2);
    // The root given here is the good base pack, so the unknown option is the only thing that can
    // be refused.
    EXPECT_EQ(run("--bogus " + root()).status, 2);
    // The name lies in the test's own directory, where nothing has created it, so it is certain
    // not to exist.
    const ToolRun missing = run(_dir.path() + "nothing-here");
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, testing::HasSubstr("is not a directory"));
}

// One row of the table below: the name of a directory under the fixtures, which also becomes the
// test's name, and the start of a line the tool must print for it.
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
    {"required-frame",
     "images::gamescene/circle.png: frame \"gamescene/circle.png\" is not in atlas \"images\" "
     "(images/images.plist) (the code names it)"},
    {"required-node", "ini/dialogs/my_mygameexit.xml: node \"menu\", which the code looks up, is missing"},
    {"character", "ini/my_mylevelloadingscene.xml: /scene/paramcollection/character1: "
                  "parameter \"character1\" names child \"archer\", which is not there"},
    {"score-label",
     "ini/my_myscores_map.xml: node \"valuegold\", which the code writes its text into, is no label"},
    {"towers-missing", "ini/my_mytowers.xml: missing: the code reads it as the tower catalogue"},
    {"tower-level-file", "ini/my_mytowers.xml: /towers/tower[name=gun]: tower \"gun\" level 2: unit file "
                         "\"ini/units/towers/my_mygun2.xml\" not found"},
    {"tower-template", "ini/units/towers/my_mygun2.xml: /unit[name=gun]/@template: a tower level file has no "
                       "root \"template\""},
    {"tower-cycle",
     "ini/units/towers/my_mygun1.xml: /unit[name=gun]/machine_unit/params: charge cycle of tower "
     "\"gun\" level 1 (state_readyfire charge_volume × delay + state_charging duration) is not > 0"},
    {"tower-cost",
     "ini/my_mytowers.xml: /towers/tower[name=gun]/cost/@value: price \"-5\" of tower \"gun\" is "
     "not a whole number >= 0"},
    {"tower-sell",
     "ini/my_mytowers.xml: /towers/tower[name=gun]/sell/@value: sell rate \"1.5\" of tower \"gun\" "
     "is not a number in [0, 1]"},
    {"tower-desc-key",
     "ini/my_mytowers.xml: /towers/tower[name=gun]/desc/@value: text key \"gun_description\" "
     "is in no language pack"},
    {"tower-name-key",
     "ini/my_mytowers.xml: /towers/tower[name=gun]: text key \"gun_name\", which the code asks "
     "for, is in no language pack"},
    {"tower-maxlevel",
     "ini/units/towers/my_mygun2.xml: /unit[name=gun]/@maxlevel: maxlevel \"3\" is not level 1's 2: "
     "every level file of a tower gives the same maxlevel"},
    {"tower-maxtargets",
     "ini/units/towers/my_mygun1.xml: /unit[name=gun]/@maxtargets: maxtargets \"0\" is not a "
     "whole number >= 1"},
    {"creep-lifecost",
     "ini/units/my_myrunner.xml: /unit[name=runner]/@lifecost: creep \"runner\": lifecost \"0\" is "
     "not a whole number > 0"},
    {"creep-layer", "ini/units/my_myscout.xml: /unit[name=scout]: creep \"scout\" has no \"unitlayer\""},
    {"creep-type",
     "ini/units/my_myscout.xml: /unit[name=scout]/@unittype: creep \"scout\": unittype \"desant\" is "
     "not \"creep\""},
    {"creep-spawn-file",
     "ini/units/my_myrunner.xml: /unit[name=runner]/events/list[name=on_die]/createunit/@units: "
     "creep \"ghost\": unit file \"ini/units/my_myghost.xml\" not found"},
    {"machine-state",
     "ini/units/my_myrunner.xml: /unit[name=runner]/machine_unit/transitions/sleeep: transition from "
     "\"sleeep\": no state of the unit machine is named so"},
    {"machine-event", "ini/units/my_myrunner.xml: /unit[name=runner]/machine_unit/transitions/move[2]/@mvoe: "
                      "transition from \"move\": \"mvoe\" is no event of the unit machine"},
    {"machine-target",
     "ini/units/my_myrunner.xml: /unit[name=runner]/machine_unit/transitions/move[2]/@move: "
     "transition from \"move\" on \"move\": target \"mvoe\" is no state"},
    {"machine-second", "ini/units/my_myscout.xml: /unit[name=scout]/machine_unit/transitions/sleep/@die: the "
                       "transition's second attribute \"die\" is ignored"},
    {"machine-start",
     "ini/units/my_myflyer.xml: /unit[name=flyer]/machine_unit/@start_state: start_state \"idle\" is "
     "no state"},
    {"machine-walker",
     "ini/units/my_myscout.xml: /unit[name=scout]/machine_unit: the machine lacks the transitions "
     "stop move→move (state event→target), which a walker"},
    {"machine-tower",
     "ini/units/towers/my_mygun1.xml: /unit[name=gun]/machine_unit/transitions/sleep/@seetarget: the "
     "transition from \"sleep\" on \"seetarget\" leads to \"readyfire\"; the tower's firing cycle "
     "(the reference graph) needs it to lead to \"cocking\""},
    {"machine-bullet",
     "ini/units/bullets/my_myshell.xml: /unit[name=shell]/machine_unit/@start_state: a bullet's "
     "machine starts in \"readyfire\""},
    {"bullet-trajectory",
     "ini/units/bullets/my_myshell.xml: /unit[name=shell]/@trajectory: trajectory \"arc\" is "
     "neither \"line\" nor \"parabolic\""},
    {"bullet-radius",
     "ini/units/bullets/my_myshell.xml: /unit[name=shell]/@radius: bullet radius \"0\" is not a number "
     "> 0"},
    {"bullet-velocity",
     "ini/units/bullets/my_myshell.xml: /unit[name=shell]/@velocity: bullet velocity \"\" is not a "
     "number > 0: a line bullet"},
    {"bullet-path", "ini/units/towers/my_mygun2.xml: /unit[name=gun]/@bullet: bullet "
                    "\"ini/units/bullets/my_myshel.xml\" not found"},
    {"resistance",
     "ini/units/my_myscout.xml: /unit[name=scout]/effects/positive/@moveResist: moveResist \"0\" is not "
     "a number > 0"},
    {"resistance-table",
     "ini/my_mydatabase.xml: /database/creeps/electroResist: electroResist \"0\" at row 1 is not "
     "> 0"},
    {"effect-type",
     "ini/units/towers/my_mygun1.xml: /unit[name=gun]/@effect_on_shoot: effect \"type:lazer\": type "
     "\"lazer\" is none of bullet, laser, lighting, wildfire, fire, ice"},
    {"effect-laser",
     "ini/units/towers/my_mygun1.xml: /unit[name=gun]/@effect_on_shoot: effect "
     "\"type:laser,position0:18x46,position1:-18x46,position3:18x30\": a laser needs position0 … "
     "position3, the beam's origin for each facing; position2 is missing"},
    {"effect-wildfire", "ini/units/towers/my_mygun1.xml: /unit[name=gun]/@effect_on_shoot: effect "
                        "\"type:wildfire,offset:0x44\": a wildfire's duration \"\" is not a number > 0"},
    {"effect-offset", "ini/units/bullets/my_myshell.xml: /unit[name=shell]/@effect_on_shoot: effect "
                      "\"type:lighting,offset:0y56\": offset \"0y56\" is no point"},
    {"effect-frames", "tesla_lighting::12.png: frame \"12.png\" is not in atlas \"tesla_lighting\" "
                      "(images/tesla_lighting.plist) (the code names it)"},
    {"unit-frame", "ini/units/my_myrunner.xml: /unit[name=runner]/children/node[name=body]/@image: frame "
                   "\"gamescene/circel.png\" is not in atlas \"images\""},
    {"unit-sound",
     "ini/units/my_myflyer.xml: /unit[name=flyer]/@sound_onmove: sound \"audio/sound/propeller.ogg\" "
     "not found"},
    {"unit-event",
     "ini/units/bullets/my_myshell.xml: /unit[name=shell]/events/event[name=on_die]/playsund: event "
     "type \"playsund\" is not registered"},
    {"skill-event",
     "ini/units/my_myrunner.xml: /unit[name=runner]/skills/runeventsbytime/eventlist/playsund: "
     "event type \"playsund\" is not registered"},
    {"skill-frame",
     "ini/units/my_myrunner.xml: /unit[name=runner]/skills/runeventsbytime/eventlist/setproperty/@value: "
     "frame \"gamescene/circel.png\" is not in atlas \"images\""},
    {"unit-attribute",
     "ini/units/my_myrunner.xml: /unit[name=runner]/@lifecots: attribute \"lifecots\" is no "
     "property; nothing reads it"},
    {"level-index", "ini/my_mylevels.xml: /levels/level[2]/@index: level index 0 is given twice (first at "
                    "/levels/level[1])"},
    {"level-file",
     "ini/my_mylevels.xml: /levels/level: level 0: level file \"ini/maps/my_mymap0.xml\" not found"},
    {"level-entry", "ini/maps/my_mymap1.xml: level file of index 1 has no entry in ini/my_mylevels.xml"},
    {"level-picture",
     "ini/my_mylevels.xml: /levels/level: level 0: map picture \"images/maps/my_mymap1.jpg\" not found"},
    {"level-picture-small",
     "images/maps/my_mymap1.jpg: level 0: map picture \"images/maps/my_mymap1.jpg\" is 1024 × "
     "768, smaller than the design size 1366 × 768"},
    {"level-picture-damaged", "images/maps/my_mymap1.jpg: level 0: map picture \"images/maps/my_mymap1.jpg\" "
                              "does not load: undecodable image"},
    {"level-route-key",
     "ini/maps/my_mymap0.xml: /level/routes/route[name=2]/@name: route key \"2\" is not 1: routes "
     "are keyed 0, 1, 2 … in order"},
    {"level-route-type",
     "ini/maps/my_mymap0.xml: /level/routes/route[name=1]/@type: route type \"skye\" is none of "
     "\"earth\", \"sky\", \"sea\" (it reads as earth)"},
    {"level-lane-points",
     "ini/maps/my_mymap0.xml: /level/routes/route[name=1]/left: lane \"left\" of route 1 has 1 "
     "point; every lane needs at least two"},
    {"level-lane-apart", "ini/maps/my_mymap0.xml: /level/routes/route[name=1]/right/point[2]: point (-40, "
                         "660) of lane \"right\" of route 1 "
                         "lies 60 from the main lane; the lanes run side by side 20–30 apart (a left or "
                         "right point lies 15–35 from the "
                         "nearest point of the main lane)"},
    {"level-lane-entry",
     "ini/maps/my_mymap0.xml: /level/routes/route[name=1]/right/point[1]: the first point (1300, 622) of "
     "lane \"right\" "
     "of route 1 lies on the map (1366 × 768 less the margin 5): creeps would appear on it"},
    {"level-place",
     "ini/maps/my_mymap0.xml: /level/towerplaces/place[2]/@active: tower place at (800, 300) is not "
     "active=\"yes\""},
    {"level-wave-layer",
     "ini/maps/my_mymap0.xml: /level/waves/wave[3]: wave 2 sends \"flyer\" (sky) but the level has "
     "no sky route"},
    {"level-wave-route", "ini/maps/my_mymap0.xml: /level/waves/wave[3]/@routeindex: wave 2: the first creep "
                         "\"flyer\" (sky) has route index "
                         "0, route 0 of layer earth; the wave icon stands on that route"},
    {"level-wave-count",
     "ini/maps/my_mymap0.xml: /level/waves/wave[name=runner]: wave 0 of the count form has no "
     "\"score\" (it needs \"name\", \"healthrate\", \"score\" and \"delay\")"},
    {"level-wave-children",
     "ini/maps/my_mymap0.xml: /level/waves/wave[name=runner]: wave 1 has neither \"count\" nor "
     "\"template\" nor children: it yields no creep"},
    {"level-wave-template", "ini/maps/my_mymap0.xml: /level/waves/wave[3]/@template: template wave file "
                            "\"ini/maps/my_mywave_pairs.xml\" not found: the wave yields no creep"},
    {"level-wave-template-empty",
     "ini/maps/my_mymap0.xml: /level/waves/wave[3]/@template: template wave file "
     "\"ini/maps/my_mywave_pair.xml\" has no entries: the wave yields no creep"},
    {"level-wave-template-creep",
     "ini/maps/my_mywave_pair.xml: /wave/creep[2]/@name: the entry has no \"name\" and its "
     "wave gives none"},
    {"level-wave-creep",
     "ini/maps/my_mymap0.xml: /level/waves/wave[name=runner]/creep[name=sprinter]/@name: creep "
     "\"sprinter\": unit file \"ini/units/my_mysprinter.xml\" not found"},
    {"level-nine",
     "ini/maps/my_mygriego_part.xml: /wave: has 2 entries; the loading screen counts a wave of this "
     "template as 9 creeps per repetition"},
    {"level-mix",
     "ini/maps/my_mymap2.xml: /level/waves: level 2 mixes no creep kinds: from level 2 on, some child-form "
     "or template-form wave sends two kinds or more"},
    {"level-wave-delay",
     "ini/maps/my_mymap0.xml: /level/waves/@defaultdelayonewave: defaultdelayonewave 30 is neither 0 nor "
     "larger than the "
     "normal mode's wave_cooldown 40: the wave would start by itself before its icon shows"},
    {"level-stars",
     "ini/maps/my_mymap0.xml: /level/hard: hard mode: the stars need 1 ≤ star1 ≤ star2 ≤ star3 ≤ healths; "
     "here star1 1, star2 3, star3 8, healths 5"},
    {"level-waves-hard",
     "ini/maps/my_mymap0.xml: /level/waves_hard/wave[name=runner]/creep[name=runner]: does not mirror "
     "/level/waves/wave[name=runner]/creep[name=scout]: name=\"runner\" against name=\"scout\""},
    {"level-waves-hard-missing", "ini/maps/my_mymap0.xml: /level: has no \"waves_hard\" element"},
    {"level-post",
     "ini/maps/my_mymap0.xml: /level/decorations/base_point: the hero's post (600, 520) lies 80 from the "
     "nearest main lane; the hero walks the main lanes, so it lies within 50"},
    {"level-decoration", "ini/maps/my_mymap0.xml: /level/decorations/torch: decoration file "
                         "\"ini/maps/animations/my_mytorch.xml\" not found"},
    {"level-unit",
     "ini/maps/my_mymap0.xml: /level/units/unit[name=my_mygolem]/@name: placed unit \"my_mygolem\": unit "
     "file \"ini/units/my_mygolem.xml\" not found (placed units read \"ini/units/<name>.xml\")"},
    {"level-unit-route",
     "ini/maps/my_mymap0.xml: /level/units/unit[name=my_mybase]/@routeindex: routeindex \"4\" is no "
     "route key of the level"},
    {"database-number", "ini/my_mydatabase.xml: /database/creeps/health: value \"x7\" is not a number"},
    {"database-creep",
     "ini/maps/my_mymap0.xml: /level/waves/wave[name=brute]/@name: creep \"brute\" has no row "
     "in the \"creeps\" table of ini/my_mydatabase.xml"},
    {"database-unit-creep",
     "ini/units/my_mycarrier.xml: /unit[name=carrier]/events/list[name=on_die]/createunit/@units: creep "
     "\"brute\" has no row in the \"creeps\" table"},
    {"database-creep-column", "ini/my_mydatabase.xml: /database/creeps/brute: creep \"brute\" (row 1) has no "
                              "value in column \"lifecost\" (it has 1)"},
    {"database-item",
     "ini/my_mydatabase.xml: /database/bonusitem_lighting/damage: field \"damage\" of item table "
     "\"bonusitem_lighting\" has 1 values; rows 0 … 1 (maxlevel 2) need 2"},
    {"database-item-table",
     "ini/my_mydatabase.xml: item table \"bonusitem_icebomb\", which the code reads, is missing"},
    {"gear-missing", "ini/my_mygearparams.xml: missing: the code reads it as the gear catalogue"},
    {"gear-root", "ini/my_mygearparams.xml: /gears: the root's first child is no element"},
    {"gear-maxlevel",
     "ini/my_mygearparams.xml: /gears/params/@maxlevel: maxlevel \"7\" is not a whole number from 8 to 100"},
    {"gear-table", "ini/my_mygearparams.xml: /gears/params/powers/critvalue: table \"powers/critvalue\" has "
                   "no v8 (maxlevel 8 needs v1 … v8)"},
    {"gear-dice", "ini/my_mygearparams.xml: /gears/params/probabilities: the largest drop weight, 0.5, is "
                  "below 1"},
    {"gear-dice-zero", "ini/my_mygearparams.xml: /gears/params/probabilities: no drop weight is > 0"},
    {"gear-capacity", "ini/my_mygearparams.xml: /gears/params/@inventorycapacity: inventorycapacity \"0\" is "
                      "not a whole number >= 1"},
    {"gear-caption",
     "lang/languages.xml: key \"gearcrit_caption\", which the code asks for, is in no language pack"},
};

// Names the case by its fixture in googletest's output, where the default would show two bare
// pointers with the text behind them. It has to stay in the namespace of BrokenFixture to be
// found.
void PrintTo(const BrokenFixture& broken, std::ostream* out) {
    *out << broken.fixture;
}

// Takes root() and run() from SwCheck and only the parameter from the second base. TestWithParam
// would not do in its place, as it derives from testing::Test, which SwCheck already brings in.
class SwCheckBroken : public SwCheck, public testing::WithParamInterface<BrokenFixture> {};

// Lays the fixture of the row over the base, runs the tool and looks for the expected line. Status
// 1 is asked for exactly: 2 would mean that the tool did not accept the call, and -1 that it did
// not exit normally.
TEST_P(SwCheckBroken, FailsNamingTheReference) {
    const ToolRun result = run(root(GetParam().fixture));
    EXPECT_EQ(result.status, 1) << result.err;
    // One fault may lead to further messages, so the line has to be among those printed and need
    // not be alone. It is compared from its start, so a row may leave out the end of a long
    // message, as "machine-walker" does. The start names the file and mostly the element, so a
    // message about the right fault in the wrong place does not pass.
    EXPECT_THAT(result.lines, testing::Contains(testing::StartsWith(GetParam().line)))
        << testing::PrintToString(result.lines);
}

// Each row of the table becomes a test of its own, so one that fails does not hide the others. A
// new kind of problem needs a fixture directory and a row, and no new test code.
INSTANTIATE_TEST_SUITE_P(EveryKind, SwCheckBroken, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenFixture>& info) {
                             std::string name = info.param.fixture;
                             // googletest accepts only letters, digits and underscores in a test's
                             // name, so "tower-level-file" becomes tower_level_file. Names must
                             // also be unique, so two fixtures may not differ in a hyphen against
                             // an underscore alone.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The game's registration books "menuitemcooldown"; a class of the game may read any
// attribute by name, so none of them is reported, while the "attribute" fixture's is.
TEST_F(SwCheck, TypesTheGameRegistersMayTakeAttributesOfTheirOwn) {
    const ToolRun result = run(root("game-type"));
    // The lines are streamed along with standard error because on a failure they name the
    // attribute that was reported after all.
    EXPECT_EQ(result.status, 0) << testing::PrintToString(result.lines) << result.err;
    EXPECT_THAT(result.lines, testing::IsEmpty());
}

// Fixtures that break several things of one file at once: each is reported.
TEST_F(SwCheck, CatalogueFilesReportEveryFault) {
    // The fixture's level file has a wrong name, a wrong level and a wrong unit type, all on its
    // root element. Three lines are expected, so the check must go on after the first fault it
    // meets in an element.
    const ToolRun level = run(root("tower-level-root"));
    EXPECT_EQ(level.status, 1);
    // This matcher wants exactly these lines in some order: one missing or one too many fails.
    // That is stricter than the table's test, which accepts further lines, and it shows that a
    // fault is not reported twice.
    EXPECT_THAT(
        level.lines,
        testing::UnorderedElementsAre(
            "ini/units/towers/my_mygun2.xml: /unit[name=gum]/@name: name \"gum\" is not the tower's \"gun\"",
            "ini/units/towers/my_mygun2.xml: /unit[name=gum]/@level: level \"3\" is not the file's level 2",
            "ini/units/towers/my_mygun2.xml: /unit[name=gum]/@unittype: unittype \"creep\" is not "
            "\"tower\""));
    // The base pack has no achievements file, which is fine; this one names a wrong event, a
    // target of 0 and a name without the prefix.
    const ToolRun achievements = run(root("achievements"));
    // The root has been built anew for this fixture, so nothing of the tower file above is left in
    // it and the lines below come from the achievements alone.
    EXPECT_EQ(achievements.status, 1);
    // The first line is compared only up to the opening of the list of events the game sends, so a
    // new event at the end of that list does not break the test. The other two lines are compared
    // whole.
    EXPECT_THAT(
        achievements.lines,
        testing::UnorderedElementsAre(
            testing::StartsWith("ini/my_myachievements.xml: /achievements/achievement[name=ach_builder]/"
                                "@event: event \"build_towers\" is none the game sends (kill_enemies, "),
            "ini/my_myachievements.xml: /achievements/achievement[name=ach_seller]/@value: target \"0\" "
            "of achievement \"ach_seller\" is not a whole number > 0",
            "ini/my_myachievements.xml: /achievements/achievement[name=killer]/@name: achievement name "
            "\"killer\" is no store key starting with \"ach_\""));
    // The gear catalogue without the attach times, with an entry and a factor that are no
    // numbers, an expansion step that is none, and no crit base.
    const ToolRun gears = run(root("gear-tables"));
    // The status is 1 because of the four problems. The missing crit base is a warning, which
    // would leave the status at 0 if it stood alone.
    EXPECT_EQ(gears.status, 1);
    // Five lines in all, the warning among them, as warnings go to the same stream as problems. A
    // table that is missing altogether must not keep the tool from looking into the others, which
    // is why faults from different tables are put into one fixture.
    EXPECT_THAT(gears.lines,
                testing::UnorderedElementsAre(
                    "ini/my_mygearparams.xml: /gears/params: table \"timeattach\" is missing",
                    "ini/my_mygearparams.xml: /gears/params/powers/radius/@value: factor \"%\" of table "
                    "\"powers/radius\" is not a number",
                    "ini/my_mygearparams.xml: /gears/params/probabilities/rate/@v3: entry \"x\" of table "
                    "\"probabilities/rate\" is not a number",
                    "ini/my_mygearparams.xml: /gears/params/@inventoryexpand: inventoryexpand \"five\" is "
                    "not a whole "
                    "number >= 1",
                    testing::StartsWith("ini/my_mygearparams.xml: /gears/params/base: warning: crit base is "
                                        "missing and reads as 1")));
}

// A level from the third on passes when some child-form or template-form wave mixes kinds
// ("level-mix" is the same level with one kind per wave).
TEST_F(SwCheck, LaterLevelsThatMixKindsPass) {
    // The counterpart of the "level-mix" row in the table: together they fix the rule from both
    // sides, so a check that reported each later level, or none, would fail one of the two.
    const ToolRun result = run(root("level-later"));
    EXPECT_EQ(result.status, 0) << testing::PrintToString(result.lines) << result.err;
    EXPECT_THAT(result.lines, testing::IsEmpty());
}

// Units as the finished pack describes them pass: turning towers with their parameters,
// event lists and children, a laser's four origins, a sector bullet with launch offsets, a
// parabolic bullet that sticks and burns, a healer's effect, a stamp's event list running the
// unit's own action, resistances above 1, a hero whose death leaves on the hero's own "live",
// and a creep that emits a wave of its own.
TEST_F(SwCheck, CompleteUnitsPass) {
    // Guards against false alarms. The table shows that broken units are reported, and this one
    // shows that the richer forms a unit may take are not mistaken for faults; a stricter rule
    // that hits a legal form is noticed here.
    const ToolRun result = run(root("unit-complete"));
    EXPECT_EQ(result.status, 0) << testing::PrintToString(result.lines) << result.err;
    EXPECT_THAT(result.lines, testing::IsEmpty());
    // One document more than the base's 19. The count makes sure that the fixture's additional
    // document was really read, since a document that was passed over would give no problems
    // either.
    EXPECT_THAT(result.err, testing::HasSubstr("no problems (20 documents"));
}

// A warning is printed, marked and counted, and leaves the exit status alone.
TEST_F(SwCheck, WarningsDoNotFailTheCheck) {
    // The crit base is present here and set to 1, while the gear-tables fixture above leaves it
    // out; both give a warning, with different words.
    const ToolRun result = run(root("gear-crit-base"));
    EXPECT_EQ(result.status, 0) << result.err;
    // Exactly one line is allowed, so the warning is neither repeated nor joined by a problem.
    // Only its start is compared, which leaves the rest of the explanation free to change.
    EXPECT_THAT(result.lines, testing::ElementsAre(testing::StartsWith(
                                  "ini/my_mygearparams.xml: /gears/params/base/crit/@v: warning: crit base "
                                  "\"1\" is not 0: it is the critical-hit chance of every unit")));
    // The summary counts warnings apart from problems, so a pack can have no problems and still
    // one warning. The number of documents is the base's, as the fixture changes a document and
    // adds none.
    EXPECT_THAT(result.err, testing::HasSubstr("no problems, 1 warning (19 documents"));
    // A placed unit named without the creep files' prefix loads, from a file of its own.
    const ToolRun placed = run(root("level-unit-prefix"));
    // This run has replaced the root, so the crit base is back to the base fixture's and its
    // warning is gone.
    EXPECT_EQ(placed.status, 0) << placed.err;
    // Compared whole, unlike the warning above, because the text tells the pack's author which of
    // the two path patterns applies to which kind of unit.
    EXPECT_THAT(
        placed.lines,
        testing::ElementsAre("ini/maps/my_mymap0.xml: /level/units/unit[name=base]/@name: warning: placed "
                             "unit \"base\" has no \"my_my\" prefix: placed units read "
                             "\"ini/units/<name>.xml\" and wave creeps \"ini/units/my_my<name>.xml\", so the "
                             "pack names placed units by their full stem"));
}

// Uses the "glyph" fixture of the table, whose fault occurs in Russian only. Checked in Russian
// alone it must be found, and checked in English alone the same pack must pass, so the option has
// to limit what is checked and not just what is printed.
TEST_F(SwCheck, OneLanguageRunsInProcess) {
    const ToolRun result = run("--language ru " + root("glyph"));
    // The fault is still a problem and still gives 1; only its wording changes with the number of
    // languages.
    EXPECT_EQ(result.status, 1);
    // With one language checked, nothing is marked as that language's own.
    EXPECT_THAT(result.lines, testing::Contains(testing::EndsWith("in \"5 \u20bd\"")));
    // The root is built a second time with the same content, so the language is all that differs
    // from the run above.
    EXPECT_EQ(run("--language en " + root("glyph")).status, 0);
}

// The same tool on the pack that the build made, instead of a fixture. It stands outside the
// SwCheck fixture class because it needs neither a copied root nor an overlay, and it only reads
// the pack where it lies.
TEST(SwCheckContentPack, HasNoProblems) {
    const std::string pack = std::string(SW_BINARY_DIR) + "/content/";
    // The ini directory stands for the whole pack: a build without the content has none, and the
    // test is then skipped, as there is nothing to judge. Once it is there, a pack that is only
    // half made is checked and fails.
    if (!fs::is_directory(pack + "ini")) {
        GTEST_SKIP() << "the content pack is not built (" << pack << ")";
    }
    // Only takes the tool's two output files, so that nothing is written into the pack being
    // checked.
    test::TempDir scratch;
    const ToolRun result = runTool(pack, scratch.path());
    // Only the status is asked for and not an empty list, so warnings do not fail the real pack,
    // while a single problem does. The lines are printed with the failure because they name the
    // files to correct.
    EXPECT_EQ(result.status, 0) << testing::PrintToString(result.lines) << result.err;
}

} // namespace
} // namespace sw
