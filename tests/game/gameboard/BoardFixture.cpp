#include "BoardFixture.h"

#include "GameReset.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <fstream>
#include <iterator>

namespace sw::test {

void BoardTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
    write("ini/my_myrealgold.xml", R"(<realgold><default value="0"/></realgold>)");
    write("ini/my_mylevels.xml", R"(<levels><level index="0" star1="1" star2="2" star3="3"/></levels>)");
    // Units take their equipment by name: the pack's gear catalogue leaves them as described.
    std::ifstream gears(std::string(SW_SOURCE_DIR) + "/content/ini/my_mygearparams.xml");
    write("ini/my_mygearparams.xml", std::string(std::istreambuf_iterator<char>(gears), {}));
}

void BoardTest::TearDown() {
    _host.reset();
    setDeviceLanguageOverride("");
    EngineTest::TearDown();
}

void BoardTest::resetProcess() {
    resetGame();
}

void BoardTest::writeLevel(int index, const std::string& contents) const {
    write("ini/maps/my_mymap" + std::to_string(index) + ".xml", contents);
}

void BoardTest::writeUnit(const std::string& name, const std::string& type,
                          const std::vector<std::string>& params, const std::string& extra) const {
    std::string paramText;
    for (const std::string& pair : params) {
        const std::size_t colon = pair.find(':');
        paramText += "<" + pair.substr(0, colon) + " value=\"" + pair.substr(colon + 1) + "\"/>";
    }
    write("ini/units/" + name + ".xml",
          "<unit name=\"" + name + "\" unittype=\"" + type + "\" health=\"10\"><paramcollection>" +
              paramText +
              "</paramcollection><events><list name=\"oncreate\"><setproperty property=\"health\" "
              "value=\"42\"/></list></events>" +
              extra + "</unit>");
}

GameBoard& BoardTest::load(int index, GameMode mode) {
    _host.reset();
    _host = std::make_unique<RecordingBattleHost>();
    _host->getGameBoard().loadLevel(index, mode);
    return _host->getGameBoard();
}

std::vector<std::string> BoardTest::contentErrors() const {
    std::vector<std::string> found;
    for (const std::string& line : _log.lines()) {
        if (line.find("E/content") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

} // namespace sw::test
