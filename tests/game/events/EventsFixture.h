#pragma once

#include "EventBase.h"
#include "game/unit/Unit.h"
#include "support/battle/ScratchBattleTest.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// A battle on a resource root of the test's own, with a recording battle layer and the game's
// event types booked; units are written by the test and put on the board by hand. Frames are
// 0.25 s, exact in binary, so frame numbers are exact.
class EventsTest : public ScratchBattleTest {
protected:
    static constexpr float kFrame = 0.25f;
    // A machine that walks on "move", halts on "stop" and dies on "die".
    static constexpr const char* kWalkerMachine =
        R"(<sleep move="move"/><sleep stop="stop"/><sleep die="death"/>
        <move stop="stop"/><move move="move"/><move die="death"/>
        <stop move="move"/><stop stop="stop"/><stop die="death"/><death stop="stop"/>)";

    void SetUp() override;

    // ini/units/<file>.xml: a unit of that type on the earth layer, health 10, velocity 100,
    // with the walker machine; `attributes` and `children` are added to its element.
    void writeUnit(const std::string& file, const std::string& type, const std::string& attributes = "",
                   const std::string& children = "") const;
    // Level 0 with one earth route from (100, 100) to (900, 100), then loaded.
    GameBoard& loadLevel();
    GameBoard& board() { return _host->getGameBoard(); }
    // A unit of ini/units/<file>.xml at the position, on the board, walking `route` if given.
    Unit::Pointer put(const std::string& file, const Point& position, const Route& route = {});
    // The event an element builds through the loader.
    EventBase::Pointer event(const std::string& element);
    // Scheduler frames (the events' own timers), each followed by a board frame when asked.
    void frames(int count, bool board = false);
    // The units on the board with that name, in board order.
    std::vector<Unit::Pointer> named(const std::string& name);
};

} // namespace sw::test
