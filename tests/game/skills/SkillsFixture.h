#pragma once

#include "game/unit/Unit.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/battle/RecordingBattleHost.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// A unit whose lists leave marks: "setproperty mark" records its value, in order.
class MarkingUnit : public Unit {
public:
    using Pointer = IntrusivePtr<MarkingUnit>;
    static Pointer make(const std::string& directory, const std::string& file) {
        return makeAndInit<MarkingUnit>(directory, file, nullptr);
    }
    bool setProperty(const std::string& name, const std::string& value) override {
        if (name == "mark") {
            marks.push_back(value);
            return true;
        }
        return Unit::setProperty(name, value);
    }
    int count(const std::string& mark) const;

    std::vector<std::string> marks;
};

// Skilled units built from descriptions this test writes into a resource root of its own, on
// the board of a recording battle.
class SkillTest : public EngineTest {
protected:
    static constexpr float kDt = 0.25f;

    void SetUp() override;
    void TearDown() override;
    void resetProcess() override;

    // A walker named `name` at `position` on the board, its machine in "move", with `health`
    // and these children (skills, extra lists). Its "on_move", "on_stop" and "on_healing" lists
    // mark their own names. Descriptions are cached per process, so each gets a file of its own.
    MarkingUnit::Pointer walker(const std::string& name, const Point& position,
                                const std::string& children = "", float health = 100);
    // Updates the unit `frames` times; for each frame (1-based) the marks it left, joined by
    // spaces, when it left any.
    std::vector<std::pair<int, std::string>> run(MarkingUnit& unit, int frames);

    GameBoard& board() { return _battle->getGameBoard(); }
    std::vector<std::string> effects() const { return _battle->callsStartingWith("createEffect"); }

    TempDir _root;
    TempDir _writable;
    LogCapture _log;
    std::unique_ptr<RecordingBattleHost> _battle;
    static inline int _files = 0;
};

} // namespace sw::test
