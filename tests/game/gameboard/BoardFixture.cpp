/*
 * Writes the unit and level files a test needs and swaps in a fresh battle layer for every level
 * loaded.
 */
#include "BoardFixture.h"

namespace sw::test {

void BoardTest::writeLevel(int index, const std::string& contents) const {
    write("ini/maps/my_mymap" + std::to_string(index) + ".xml", contents);
}

void BoardTest::writeUnit(const std::string& name, const std::string& type,
                          const std::vector<std::string>& params, const std::string& extra) const {
    std::string paramText;
    for (const std::string& pair : params) {
        // Only the first colon splits, so a value may hold colons itself: "levelhealth:5" becomes
        // a levelhealth tag with value 5.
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
    // Assigning alone would build the new layer while the old one still lives; resetting first
    // keeps two from overlapping.
    _host.reset();
    _host = std::make_unique<RecordingBattleHost>();
    _host->getGameBoard().loadLevel(index, mode);
    return _host->getGameBoard();
}

} // namespace sw::test
