#pragma once

#include "game/HeadlessBattle.h"
#include "support/battle/ScratchBattleTest.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// Quarter-second frames add up exactly.
constexpr float kFrame = 0.25f;

// A headless battle in place of the recording layer, two levels in the catalogue and the
// game's parameter file (largest early-call bonus 45). Each test writes its level and then
// opens it.
class HeadlessTest : public ScratchBattleTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // ini/maps/my_mymap<index>.xml.
    void writeLevel(int index, const std::string& contents) const;
    // The level's map picture, a w × h image.
    void writePicture(int index, int width, int height) const;
    // ini/units/<name>.xml: a unit of that type.
    void writeUnit(const std::string& name, const std::string& type) const;
    // Opens the level in a new headless battle (the previous one goes first).
    HeadlessBattle& open(int index, GameMode mode = GameMode::normal);
    void frames(int count) { step(count, kFrame); }
    // The recorded events of that kind.
    std::vector<HeadlessBattle::Event> events(HeadlessBattle::Event::Kind kind) const;
    // The tutorial events sent, in order.
    std::vector<std::string> tutorials() const;
    int levelMoney() const;

    std::unique_ptr<HeadlessBattle> _battle;
};

} // namespace sw::test
