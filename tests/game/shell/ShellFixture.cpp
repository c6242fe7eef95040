/*
 * Builds the resource root that the shell tests run on and manages the life of the application and
 * the user store around each test. The descriptions are held as strings and written to a temporary
 * directory once per suite; names, tags and delays in them are what the tests look for, so
 * changing one means changing the tests that use it. Each test then points the engine at that root
 * and at its own writable directory. `launch` and `quit` imitate a start and an exit of the
 * program within one process.
 */
#include "ShellFixture.h"

#include "GameApp.h"
#include "GameReset.h"
#include "Singlton.h"
#include "UserData.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

namespace sw::test {

namespace {

// Each row is a text key followed by its translations. The loading screen's hints and the window
// title are looked up here, so the tests compare with the English or German column.
constexpr char kLanguages[] = R"(<languages>
  <row><key>id</key><en>en</en><ru>ru</ru><de>de</de></row>
  <row><key>Stonewatch</key><en>Stonewatch</en><ru>Каменный Дозор</ru><de>Steinwacht</de></row>
  <row><key>hint_a</key><en>Hint A</en><ru>Совет А</ru><de>Hinweis A</de></row>
  <row><key>hint_b</key><en>Hint B</en><ru>Совет Б</ru><de>Hinweis B</de></row>
  <row><key>hint_c</key><en>Hint C</en><ru>Совет В</ru><de>Hinweis C</de></row>
</languages>)";

// The folder and extension macros are not defined in this file; the application has to define them
// for the paths to come out right.
constexpr char kSounds[] = R"(<sounds>
  <sound name="sound_button" value="##sound_dir##Click##sound_ext##"/>
  <sound name="music_map" value="##music_dir##map##music_ext##"/>
</sounds>)";

// The delays set the timing of the title tests: 0.5 s before loading begins and 0.25 s before the
// next scene. The two events put 1 and then 2 in the label's tag, which lets a test see which of
// them has run.
constexpr char kTitle[] = R"(<title>
  <resources>
    <textures><texture path="images/a.png"/><texture path="images/b.png"/></textures>
    <atlases><atlas path="images/sheet.plist" name="sheet"/></atlases>
  </resources>
  <paramcollection><loadbar_pos value="100x50"/></paramcollection>
  <children>
    <node name="background" type="sprite" image="title::background.png"/>
    <node name="label" type="node"/>
  </children>
  <actions>
    <action name="appearance" value="DelayTime[0.5]"/>
    <action name="disappearance" value="DelayTime[0.25]"/>
  </actions>
  <events>
    <event name="appearance"><setproperty target="label" property="tag" value="1"/></event>
    <event name="disappearance"><setproperty target="label" property="tag" value="2"/></event>
  </events>
</title>)";

// Takes the common title as its template and adds one node, so finding "russian" together with
// "label" proves that both files were used.
constexpr char kTitleRussian[] = R"(<title template="ini/titlescene/my_mylayer_short.xml">
  <children><node name="russian" type="node"/></children>
</title>)";

// hintmax must match the number of advice and character entries, numbered from 0. The sheet under
// atlases is loaded for every level, those under optional for a unit named by their bundle.
constexpr char kLoading[] = R"(<loading>
  <resources>
    <atlases><atlas path="images/sheet.plist" name="always"/></atlases>
    <optional>
      <sheet bundle="runner" path="images/runner.plist" name="runner"/>
      <sheet bundle="ghost" path="images/ghost.plist" name="ghost"/>
    </optional>
  </resources>
  <paramcollection>
    <hintmax value="3"/>
    <advice0 value="hint_a"/><advice1 value="hint_b"/><advice2 value="hint_c"/>
    <character0 value="char_a"/><character1 value="char_b"/><character2 value="char_c"/>
  </paramcollection>
  <children>
    <node name="cloud" type="node"><children><node name="advice" type="text"/></children></node>
    <node name="char_a" type="node" visible="no"/>
    <node name="char_b" type="node" visible="no"/>
    <node name="char_c" type="node" visible="no"/>
  </children>
  <events><event name="appearance"><setproperty target="cloud" property="tag" value="7"/></event></events>
</loading>)";

// Yes and No as the restart question has them; the test dialog adds the toggle, a probe of the
// toggle macro and its own way out.
constexpr char kRestartDialog[] = R"(<dialog>
  <children><node name="menu" type="menu"><children>
    <node name="yes" type="menuitem" imageN="images/a.png" callback="ok"/>
    <node name="no" type="menuitem" imageN="images/a.png" callback="cancel"/>
  </children></node></children>
</dialog>)";

// The toggle starts with its "off" picture. The probe takes its visibility from the macro while
// the description loads, and the "leave" action keeps a closed dialog on the scene for 0.5 s, so
// the tests can look at it in between.
constexpr char kTestDialog[] = R"(<dialog>
  <children>
    <node name="menu" type="menu"><children>
      <node name="yes" type="menuitem" imageN="images/a.png" callback="ok"/>
      <node name="no" type="menuitem" imageN="images/a.png" callback="cancel"/>
      <node name="dontask" type="menuitem" imageN="images/b.png" callback="dontask">
        <paramcollection><on value="images/a.png"/><off value="images/b.png"/></paramcollection>
      </node>
    </children></node>
    <node name="probe" type="node" visible="##dontask_visible##"/>
  </children>
  <actions><action name="leave" value="Sequence[DelayTime[0.5],RemoveSelf[]]"/></actions>
  <events><event name="disappearance"><runaction action="leave"/></event></events>
</dialog>)";

} // namespace

// A pointer, so that the directory is made when a suite starts and removed when it ends; it is
// null outside that time.
TempDir* ShellTest::_root = nullptr;

std::string whitePixel() {
    // The length is given because the data contains zero bytes: without it the string would end at
    // the first one. The three rows hold 24, 24 and 20 bytes, 68 in all, and the number must
    // follow any change to them.
    return std::string(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
        "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x04\x00"
        "\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        68);
}

// All frames share the same one-pixel rectangle and differ in name alone. The picture is named
// without a folder, as the sheets are written next to their pictures.
std::string sheetPlist(const std::string& picture, const std::vector<std::string>& frames) {
    std::string text = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const std::string& frame : frames) {
        text += "<key>" + frame + "</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>";
    }
    return text + "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + picture +
           "</string></dict></dict></plist>";
}

void ShellTest::SetUpTestSuite() {
    _root = new TempDir();
    const TempDir& r = *_root;
    r.write("lang/languages.xml", kLanguages);
    r.write("lang/languages_ext.xml", "<languages/>");
    r.write("lang/lang.xml", R"(<lang default="en"/>)");
    r.write("ini/my_mysounds.xml", kSounds);
    r.write("ini/titlescene/my_mylayer_short.xml", kTitle);
    // The language variant lies in a folder named after the language, beside the common file.
    // There is none for German or English, which is how the fallback is tested.
    r.write("ini/titlescene/ru/my_mylayer_short.xml", kTitleRussian);
    r.write("ini/my_mylevelloadingscene.xml", kLoading);
    r.write("ini/dialogs/my_myrestart_app.xml", kRestartDialog);
    r.write("ini/dialogs/my_mytest_dialog.xml", kTestDialog);
    // One pixel serves for every picture, since the tests compare names and counts and not images.
    for (const char* picture :
         {"a", "b", "my_mysquare", "my_myprogbar1", "my_myprogbar2", "title", "sheet", "runner", "ghost"}) {
        r.write(std::string("images/") + picture + ".png", whitePixel());
    }
    r.write("images/title.plist", sheetPlist("title.png", {"background.png"}));
    r.write("images/sheet.plist", sheetPlist("sheet.png", {"dot.png"}));
    r.write("images/runner.plist", sheetPlist("runner.png", {"run.png"}));
    r.write("images/ghost.plist", sheetPlist("ghost.png", {"boo.png"}));
    // Not real sound data; the files are there so that the names lead to something.
    r.write("audio/sound/Click.ogg", "ogg");
    r.write("audio/music/map.ogg", "ogg");
}

void ShellTest::TearDownTestSuite() {
    delete _root;
    _root = nullptr;
}

// Valid between the suite's set-up and its tear-down, as the directory does not exist at other
// times.
const std::string& ShellTest::root() {
    return _root->path();
}

void ShellTest::writeContent(const std::string& relative, const std::string& contents) {
    _root->write(relative, contents);
}

// The engine fixture's hook for a clean process; here it clears the game's state too.
void ShellTest::resetProcess() {
    resetGame();
}

// The base set-up comes first, so the paths are set on a process that has already been reset. The
// device language is fixed so that results do not depend on the machine.
void ShellTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(root());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
}

// The application goes before the store it may use. Left to the destructor, the members would go
// in reverse order of declaration, the store first.
void ShellTest::TearDown() {
    _app.reset();
    _store.reset();
    EngineTest::TearDown();
}

GameApp& ShellTest::launch() {
    // Without this line the new application would be constructed while the old one still exists,
    // because the assignment below destroys the old one last.
    _app.reset();
    _app = std::make_unique<GameApp>();
    EXPECT_TRUE(_app->applicationDidFinishLaunching());
    // The launch only requests its scene; applying the change here means callers find the scene
    // running.
    director()->applyPendingSceneChanges();
    return *_app;
}

void ShellTest::openStore() {
    _store = std::make_unique<kxUserData>();
}

kxUserData& ShellTest::store() {
    // Looks up the current instance and not `_store`, so the same call serves a store made by the
    // application and one made by `openStore`.
    kxUserData* data = kxUserData::getInstance();
    SW_ASSERT(data);
    return *data;
}

void ShellTest::quit() {
    // The scenes go first, while the application and the store that their nodes may use still
    // exist.
    director()->reset();
    _app.reset();
    _store.reset();
    // The game's services, the user data among them, go as they would with the process.
    singlton::dropAll();
    __userdata::reset();
}

} // namespace sw::test
