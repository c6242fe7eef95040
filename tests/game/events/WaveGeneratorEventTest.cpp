/*
 * Follows a wave generator event through time: execute() halts the holder if asked, the scheduler
 * then brings runners on, and the event lets the holder go once the wave is spent or cut short.
 * The fixture puts a walking carrier on a loaded board, and run() steps the scheduler and notes in
 * which frames runners appeared and what state the carrier was in. The tests compare those notes,
 * together with the event's isEmitting() and getHolder().
 */
#include "EventsFixture.h"

#include "core/Director.h"
#include "core/Scheduler.h"
#include "game/EventsGame.h"
#include "game/gameboard/GameBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

// Three runners, one at once and then one a second; halts its holder while it emits.
constexpr const char* kCarrierWave = R"(<wavegenerator command="generate" value="stop">
    <wave name="runner" count="3" healthrate="2" score="4" delay="1" routesubtype="main"/></wavegenerator>)";

class WaveEventTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        writeUnit("carrier", "creep");
        writeUnit("my_myrunner", "creep");
        loadLevel();
        // Written files and a loaded level must come first. The carrier starts at x 500 on a route
        // of its own, far from the board's lane at 100, so a runner's position shows which of the
        // two it came from.
        _carrier = put("carrier", Point(500, 100), route());
    }

    static Route route() {
        Route lane;
        lane.push_back(RoutePoint(Point(500, 100)));
        lane.push_back(RoutePoint(Point(900, 100)));
        return lane;
    }

    EventWaveGenerator::Pointer generator(const std::string& element = kCarrierWave) {
        EventBase::Pointer built = event(element);
        // A failed cast gives an empty pointer. built still holds its reference while the new
        // pointer takes one.
        return EventWaveGenerator::Pointer(dynamic_cast<EventWaveGenerator*>(built.ptr()));
    }

    // Runs scheduler frames until `last`, noting the frames that brought runners on and the
    // holder's state in each.
    void run(int last) {
        // last is a frame number and not a count: run(2) and then run(12) runs ten more frames.
        // Only the scheduler is stepped, so the board's update cannot take a runner away between
        // the two counts.
        for (; _frame < last;) {
            ++_frame;
            const std::size_t before = named("my_myrunner").size();
            frames(1);
            if (named("my_myrunner").size() > before) {
                _emitted.push_back(_frame);
            }
            _states.push_back(_carrier->getCurrentStateId());
        }
    }

    Unit::Pointer _carrier;
    int _frame = 0;
    std::vector<int> _emitted;
    std::vector<FiniteState::Tag> _states;
};

TEST_F(WaveEventTest, TheHolderHaltsEmitsAtTheWaveDelaysFromTheBoardRoutesThenWalksOn) {
    EventWaveGenerator::Pointer wave = generator();
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->getWave().creeps.size(), 3u);
    ASSERT_EQ(_carrier->getCurrentStateId(), MachineUnit::state_move);
    wave->execute(_carrier.ptr());
    EXPECT_EQ(_carrier->getCurrentStateId(), MachineUnit::state_stop);
    EXPECT_EQ(wave->getHolder(), _carrier.ptr());
    // The scheduler holds the event while it emits.
    EventWaveGenerator* emitting = wave.ptr();
    wave = nullptr;
    run(12);
    // First at once; then 0.75 s carried over from the first frame, then 1 s.
    EXPECT_EQ(_emitted, (std::vector<int>{1, 4, 8}));
    // The third runner comes in frame 8, and the holder already walks at the end of that frame;
    // _states[7] is the first to say so.
    for (int frame = 1; frame <= 12; ++frame) {
        EXPECT_EQ(_states[frame - 1], frame < 8 ? MachineUnit::state_stop : MachineUnit::state_move) << frame;
    }
    for (const Unit::Pointer& runner : named("my_myrunner")) {
        // From the start of the board's main lane (spread a little), not from the holder.
        EXPECT_LT(runner->getMover().getPosition().distance(Point(100, 100)), 20.f);
        EXPECT_EQ(runner->getCost(), 4u);
        EXPECT_FLOAT_EQ(runner->getRate(), 2.f);
    }
    static_cast<void>(emitting);
}

TEST_F(WaveEventTest, TheEventLetsGoOfItsHolderWhenTheWaveIsSpent) {
    EventWaveGenerator::Pointer wave = generator();
    wave->execute(_carrier.ptr());
    run(7);
    EXPECT_TRUE(wave->isEmitting());
    EXPECT_EQ(wave->getHolder(), _carrier.ptr());
    // One more frame brings the third and last runner, which ends the wave. The test's own pointer
    // keeps the event readable afterwards.
    run(8);
    EXPECT_FALSE(wave->isEmitting());
    EXPECT_EQ(wave->getHolder(), nullptr);
}

TEST_F(WaveEventTest, EmissionStopsWhenTheHolderDiesLeavesTheMapOrTheBattleEnds) {
    enum class Cut { Killed, OffTheMap, NoBattle };
    struct Case {
        const char* what;
        Cut cut;
    };
    const Case cases[] = {
        {"killed", Cut::Killed},
        {"off the map", Cut::OffTheMap},
        {"no battle", Cut::NoBattle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case without a battle drops the host, so a case placed after it needs a new level.
        if (!_host) {
            loadLevel();
        }
        _carrier = put("carrier", Point(500, 100), route());
        _frame = 0;
        _emitted.clear();
        _states.clear();
        EventWaveGenerator::Pointer wave = generator();
        wave->execute(_carrier.ptr());
        // One runner is out and the next is not due until frame 4, so the cut falls in the middle
        // of the wave.
        run(2);
        ASSERT_EQ(_emitted, std::vector<int>{1});
        const std::size_t runners = named("my_myrunner").size();
        switch (c.cut) {
        case Cut::Killed:
            _carrier->setCurrentHealth(0);
            break;
        case Cut::OffTheMap:
            _carrier->removeFromParent();
            break;
        case Cut::NoBattle:
            _host.reset();
            break;
        }
        // Twelve frames are 3 s, longer than the two missing runners would take. run() cannot be
        // used here, since it reads the board and the host may be gone.
        for (int i = 0; i < 12; ++i) {
            frames(1);
            if (_host) {
                EXPECT_EQ(named("my_myrunner").size(), runners);
            }
        }
        EXPECT_FALSE(wave->isEmitting());
        EXPECT_EQ(wave->getHolder(), nullptr);
        // It does not walk on: it was cut short, not finished.
        EXPECT_NE(_carrier->getCurrentStateId(), MachineUnit::state_move);
    }
}

TEST_F(WaveEventTest, ARunOnASpentOrEmptyWaveOrWhileEmittingIsLoggedAndIgnored) {
    // A second run while the first emits.
    EventWaveGenerator::Pointer wave = generator();
    wave->execute(_carrier.ptr());
    run(2);
    wave->execute(_carrier.ptr());
    EXPECT_EQ(contentErrors("emitting == false").size(), 1u);
    // The refused run changes nothing in the first: the frames stay 1, 4 and 8.
    run(12);
    EXPECT_EQ(_emitted, (std::vector<int>{1, 4, 8}));
    ASSERT_EQ(_carrier->getCurrentStateId(), MachineUnit::state_move);

    // Again after the wave is spent: nothing, and the holder is not stopped.
    wave->execute(_carrier.ptr());
    EXPECT_EQ(contentErrors("_wave.valid()").size(), 1u);
    EXPECT_EQ(_carrier->getCurrentStateId(), MachineUnit::state_move);
    EXPECT_FALSE(wave->isEmitting());
    EXPECT_EQ(wave->getHolder(), nullptr);

    // A wave that was never there.
    EventWaveGenerator::Pointer empty = generator(R"(<wavegenerator command="generate" value="stop"/>)");
    empty->execute(_carrier.ptr());
    // Two, because the log still holds the error of the spent wave.
    EXPECT_EQ(contentErrors("_wave.valid()").size(), 2u);
    EXPECT_EQ(_carrier->getCurrentStateId(), MachineUnit::state_move);
    EXPECT_FALSE(empty->isEmitting());
    EXPECT_EQ(empty->getHolder(), nullptr);
    const std::size_t runners = named("my_myrunner").size();
    run(20);
    EXPECT_EQ(named("my_myrunner").size(), runners);
    for (const std::string& line : contentErrors("wavegenerator")) {
        EXPECT_NE(line.find("[carrier] wavegenerator"), std::string::npos) << line;
    }
}

TEST_F(WaveEventTest, WithoutStopTheHolderKeepsWalkingAndAnotherCommandEmitsNothing) {
    EventWaveGenerator::Pointer walking = generator(R"(<wavegenerator command="generate">
        <wave name="runner" count="2" healthrate="1" score="1" delay="0.5"/></wavegenerator>)");
    walking->execute(_carrier.ptr());
    run(3);
    // The 0.25 s of frame 1 counts towards the delay, so 0.5 s is reached in frame 2.
    EXPECT_EQ(_emitted, (std::vector<int>{1, 2}));
    for (FiniteState::Tag state : _states) {
        EXPECT_EQ(state, MachineUnit::state_move);
    }
    // The command decides whether anything starts: with "wait" even the value "stop" does not halt
    // the holder.
    EventWaveGenerator::Pointer idle = generator(R"(<wavegenerator command="wait" value="stop">
        <wave name="runner" count="2" healthrate="1" score="1" delay="0.5"/></wavegenerator>)");
    idle->execute(_carrier.ptr());
    EXPECT_FALSE(idle->isEmitting());
    EXPECT_EQ(idle->getHolder(), nullptr);
    EXPECT_EQ(_carrier->getCurrentStateId(), MachineUnit::state_move);
}

} // namespace
} // namespace sw::test
