/*
 * Builds the surroundings of the progress tests: a small game pack in a temporary resource root, a
 * temporary directory for saves, and helpers that read back what was saved or logged. SetUp points
 * FileUtils at both directories but writes no content; a test that needs the pack calls
 * writeProgressContent before it touches a service. restart() then stands in for a new process on
 * the same files. The tests assert results computed from the numbers in the XML texts here, so
 * changing one means changing the expectations too.
 */
#include "ProgressFixture.h"

#include "GameReset.h"
#include "Singlton.h"
#include "UserData.h"
#include "loadxml/Crypto.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <fstream>
#include <iterator>

namespace sw::test {

namespace {

// The position in the list is not the level number: reading by position would give level 0 the
// awards of level 2. These are half of what is paid, so "star1" 10 of level 0 becomes 20 crystals.
constexpr char kLevels[] = R"(<levels>
  <level index="2" star1="30" star2="40" star3="50" starhard="60" starshard="1" excludetext="laser"/>
  <level index="0" star1="10" star2="15" star3="25" starhard="40" starshard="2"/>
  <level index="1" star2="18" star3="30" starhard="50" starshard="3"/>
</levels>)";

// The "star1" to "star3" values here are separate from those in the level list and do not set the
// awards: one star on level 0 pays 20, from the list's 10, not from the 1 here.
constexpr char kLevel0[] = R"(<level>
  <normal startscore="250" healths="20" star1="1" star2="10" star3="18" exclude="gun"/>
  <hard startscore="200" healths="5" star1="1" star2="3" star3="5" rate="1.4"/>
  <waves><wave/><wave/><!-- not a wave --><wave/></waves>
  <waves_hard><wave/><wave/><wave/><wave/></waves_hard>
</level>)";

// Without "normal" the root carries the normal values; without "hard" they read 0.
constexpr char kLevel1[] = R"(<level startscore="280" healths="15"><waves><wave/></waves></level>)";

constexpr char kTowers[] = R"(<towers digcost="50">
  <tower name="gun"><cost value="70,100"/><sell value="0.6"/><minlevel value="0"/></tower>
  <tower name="laser"><cost value="200,260"/><sell value="0.6"/><minlevel value="2"/></tower>
</towers>)";

// The fixed "maxlevel" of 2 has to agree with the number of files per tower that
// writeProgressContent creates.
std::string towerLevel(const std::string& name, int level) {
    return "<unit name=\"" + name + "\" unittype=\"tower\" level=\"" + std::to_string(level) +
           "\" maxlevel=\"2\" radius=\"150\"><effects><positive damage=\"8\"/></effects>"
           "<machine_unit><params><state_readyfire delay=\"0.5\" charge_volume=\"1\"/>"
           "<state_charging duration=\"1\"/></params></machine_unit></unit>";
}

} // namespace

void ProgressTest::writeProgressContent() const {
    write("ini/my_myrealgold.xml", R"(<realgold><default value="200"/></realgold>)");
    write("ini/my_mylevels.xml", kLevels);
    write("ini/maps/my_mymap0.xml", kLevel0);
    write("ini/maps/my_mymap1.xml", kLevel1);
    write("ini/my_mytowers.xml", kTowers);
    // The pack's own gear catalogue, so the reset has equipment to erase.
    std::ifstream gears(std::string(SW_SOURCE_DIR) + "/content/ini/my_mygearparams.xml");
    // The empty braces construct the end-of-stream iterator, so the catalogue is copied whole and
    // unchanged.
    write("ini/my_mygearparams.xml", std::string(std::istreambuf_iterator<char>(gears), {}));
    write("ini/my_myachievements.xml",
          R"(<achievements><achievement name="ach_build_2" event="build_tower" value="2"/></achievements>)");
    for (const char* name : {"gun", "laser"}) {
        for (int level = 1; level <= 2; ++level) {
            write("ini/units/towers/my_my" + std::string(name) + std::to_string(level) + ".xml",
                  towerLevel(name, level));
        }
    }
    write("lang/languages.xml", R"(<languages><row><key>id</key><en>en</en></row></languages>)");
}

// The directories and the language are set before the test body runs, so services first created
// there read and save inside the temporary directories, and texts do not depend on the language of
// the machine.
void ProgressTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
}

void ProgressTest::resetProcess() {
    resetGame();
}

void ProgressTest::restart() {
    // Dropping the singletons does not cover the store, which has its own reset. References taken
    // from shared() earlier must not be used after this call; fetch them again.
    singlton::dropAll();
    __userdata::reset();
}

std::string ProgressTest::primary() const {
    // No separator is inserted, so the directory path or the file name has to supply it.
    return _writable.path() + kUserDataFile;
}

std::map<std::string, std::string> ProgressTest::saved() const {
    std::map<std::string, std::string> entries;
    const auto document = loadDoc(primary(), kUserDataDocument);
    // Without a "root" element pugixml yields an empty node with no children, and the map stays
    // empty. If a name occurs twice, the later entry wins.
    for (pugi::xml_node entry : document->child("root").children()) {
        entries[entry.name()] = entry.attribute("value").value();
    }
    return entries;
}

int ProgressTest::errors(const std::string& fragment) const {
    int count = 0;
    for (const std::string& line : _log.lines()) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test. The whole condition adds 1 or 0, so a line containing the fragment twice still
        // counts once, and a line of another log level does not count.
        count += line.rfind("E/", 0) == 0 && line.find(fragment) != std::string::npos;
    }
    return count;
}

} // namespace sw::test
