#pragma once

#include "game/gameboard/GameBoard.h"
#include "game/unit/Hero.h"
#include "support/battle/ScratchBattleTest.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// Quarter-second frames add up exactly.
constexpr float kFrame = 0.25f;

// A board on a resource root of the test's own with a recording battle layer, the game reset
// around each test; heroes and creeps are made from files each test writes.
class HeroTest : public ScratchBattleTest {
protected:
    void SetUp() override;

    // Loads ini/maps/my_mymap0.xml, written from `level`, through a new battle layer that
    // already knows the decorations.
    GameBoard& load(const std::string& level,
                    const std::map<std::string, std::vector<IntrusivePtr<Node>>>& decorations = {});
    GameBoard& board() { return _host->getGameBoard(); }

    // A hero of a file of its own (descriptions are cached per process) with the guard's
    // machine, standing at `position`.
    Hero::Pointer makeHero(const Point& position, const std::string& attributes = "");
    // A walking creep of a file of its own, on a route from its position to 2000 points right.
    Unit::Pointer makeCreep(const Point& position);
    // The description the board reads from ini/units/hero/my_myhero.xml.
    void writeHeroFile() const;

    int _files = 0;
};

// The hero's machine as the pack's guard has it, read by the tests.
extern const char* const kGuardMachine;

} // namespace sw::test
