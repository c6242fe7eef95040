#pragma once

#include "support/battle/ScratchBattleTest.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// The board's battles: level files and unit files are written by each test before it loads
// them.
class BoardTest : public ScratchBattleTest {
protected:
    // ini/maps/my_mymap<index>.xml.
    void writeLevel(int index, const std::string& contents) const;
    // ini/units/<name>.xml: a unit of that type whose "oncreate" sets its health to 42, with
    // the parameters given as "key:value" pairs.
    void writeUnit(const std::string& name, const std::string& type = "other",
                   const std::vector<std::string>& params = {}, const std::string& extra = "") const;
    // Loads the level through a new battle layer (the previous one goes first).
    GameBoard& load(int index, GameMode mode = GameMode::normal);
    GameBoard& board() { return _host->getGameBoard(); }
};

} // namespace sw::test
