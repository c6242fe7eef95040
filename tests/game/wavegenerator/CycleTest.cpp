// The generator frame by frame: announcements, release, emission, the end of waves, counters.

#include "WaveFixture.h"

#include "GameReset.h"

#include <algorithm>

namespace sw::test {

using Calls = std::vector<std::string>;

// Pins the order of one wave's life. Delays count from the start frame: the first wave starts on
// frame 4, its first creep leaves one frame later, and the second leaves 1 s, or four frames,
// after the start, on frame 8. The wave finishes on the frame after its last creep, and the next
// one is announced on the frame after that. The end of all waves is reported on the same frame as
// the last finish.
TEST_F(WaveTest, EachWaveIsAnnouncedReleasedStartedEmittedAndRemovedOnItsOwnFrame) {
    loadLevel(R"(<waves defaultdelayonewave="15">
        <wave name="runner" count="2" healthrate="1" score="1" delay="1"/>
        <wave name="brute" count="1" healthrate="1" score="1" delay="1"/>
    </waves>)");
    generator().start();
    frames(3, false);
    // Announced, and the board paused it: nothing more happens until the player calls the wave.
    EXPECT_EQ(_client.calls, (Calls{"1 announce 0 0"}));
    EXPECT_FALSE(generator().isRunning());
    // Stands for the player's call. The wave starts on the next frame, 4, and not inside resume().
    generator().resume();
    frames(11);
    EXPECT_EQ(_client.calls, (Calls{
                                 "1 announce 0 0",
                                 "4 start 0",
                                 "5 creep runner",
                                 "8 creep runner",
                                 "9 finish",
                                 "10 announce 1 15",
                                 "11 start 1",
                                 "12 creep brute",
                                 "13 finish",
                                 "13 all",
                             }));
}

// The first wave is announced with 0 whatever the level says. Without the attribute the later
// waves get 0 as well.
TEST_F(WaveTest, EveryWaveAfterTheFirstIsAnnouncedWithTheLevelsPreDelay) {
    struct Case {
        const char* waves;
        Calls announcements;
    };
    const Case cases[] = {
        {R"(<waves defaultdelayonewave="15">)", {"announce 0 0", "announce 1 15", "announce 2 15"}},
        {"<waves>", {"announce 0 0", "announce 1 0", "announce 2 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waves);
        // Loading a level appends to the waves already held, so the waves of the case before must
        // be cleared first, and the recorded calls with them.
        generator().clear();
        _client.calls.clear();
        loadLevel(std::string(c.waves) + R"(<wave name="a" count="1" healthrate="1" score="1" delay="1"/>)" +
                  R"(<wave name="b" count="1" healthrate="1" score="1" delay="1"/>)" +
                  R"(<wave name="c" count="1" healthrate="1" score="1" delay="1"/></waves>)");
        runAll();
        Calls announcements;
        for (const std::string& call : _client.calls) {
            if (call.find(" announce ") != std::string::npos) {
                // Each recorded call begins with its frame number. Cutting up to the first space
                // leaves "announce 1 15", so the comparison does not depend on timing.
                announcements.push_back(call.substr(call.find(' ') + 1));
            }
        }
        EXPECT_EQ(announcements, c.announcements);
    }
}

TEST_F(WaveTest, CountersRunFromZeroToTheLastWaveAndBackToZeroAtClear) {
    std::vector<std::pair<unsigned, unsigned>> seen;
    // Subscribed before the level loads, so that the opening {0, 3} cannot be missed.
    generator().counters.add(1, [&](unsigned current, unsigned count) { seen.emplace_back(current, count); });
    loadLevel(R"(<waves><wave name="a" count="1" healthrate="1" score="1" delay="1"/>)"
              R"(<wave name="b" count="2" healthrate="1" score="1" delay="1"/>)"
              R"(<wave name="c" count="1" healthrate="1" score="1" delay="1"/></waves>)");
    runAll();
    // Frames after the end only toggle the announcement, and a wave appended after the start
    // plays as one more last wave: nothing counts past the number of waves.
    frames(20);
    // This fourth wave is loaded while the generator is in use. The count reported stays at 3, and
    // playing the wave shows up as a second {3, 3} and not as {4, 4}.
    loadLevel(R"(<waves><wave name="late" count="1" healthrate="1" score="1" delay="1"/></waves>)");
    frames(20);
    EXPECT_TRUE(std::any_of(_client.calls.begin(), _client.calls.end(),
                            [](const std::string& call) { return call.ends_with(" creep late"); }));
    generator().clear();
    EXPECT_EQ(seen,
              (std::vector<std::pair<unsigned, unsigned>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 3}, {0, 0}}));
    EXPECT_EQ(generator().getWaveIndex(), 0u);
    EXPECT_EQ(generator().getWavesCount(), 0u);
}

// The count form sends its first creep at once; the child form's first creep waits the delay.
TEST_F(WaveTest, CreepsLeaveAtTheirDelaysAfterTheWaveStarts) {
    struct Case {
        const char* wave;
        std::vector<float> seconds;
    };
    // The delays add up along the wave. In the child form, two children take the wave's 2 s and
    // the third brings its own 0.5 s, which gives 2, 4 and 4.5.
    const Case cases[] = {
        // The one at 0 s leaves on the wave's first frame.
        {R"(<wave name="r" count="5" healthrate="1" score="1" delay="2"/>)", {kFrame, 2, 4, 6, 8}},
        {R"(<wave name="r" healthrate="1" score="1" delay="2"><c/><c/><c delay="0.5"/></wave>)",
         {2, 4, 4.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        generator().clear();
        // Assigning a new value resets the frame count and the recorded lists, yet the object
        // keeps its address, so a pointer to it registered as the current board stays good.
        _client = RecordingWaveClient();
        loadLevel(std::string("<waves>") + c.wave + "</waves>");
        runAll();
        // Announced on frame 1, started on frame 2.
        std::vector<float> seconds;
        for (int frame : _client.creepFrames) {
            // Frame 2 is the start, so frame 3 gives 0.25 s. Quarter seconds are exact in a float,
            // which is why the lists can be compared for equality.
            seconds.push_back((frame - 2) * kFrame);
        }
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST_F(WaveTest, DispatchCarriesTheOvershootAndEmitsAtMostOneCreepAFrame) {
    struct Case {
        const char* what;
        std::vector<float> delays;
        float dt;
        std::vector<int> frames;
    };
    // With frames of 0.75 s and delays of 2 s, creeps leave once 2, 4 and 6 s are reached, on
    // frames 3, 6 and 8. If the overshoot were dropped, each would need three full frames, giving
    // 4, 7 and 10. A frame of 10 s covers several delays at once but still releases a single
    // creep.
    const Case cases[] = {
        {"delays that the frame divides", {0, 2, 2, 2, 2}, 0.25f, {1, 8, 16, 24, 32}},
        {"the overshoot carries over", {0, 2, 2, 2}, 0.75f, {1, 3, 6, 8}},
        {"a long frame still lets one creep out", {0, 0, 1}, 10.f, {1, 2, 3}},
        {"a first delay waits", {1, 1}, 0.25f, {4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lists of a wave run in parallel, with one entry per creep in each, so they must be
        // filled together and stay equally long.
        WaveInfo wave;
        for (float delay : c.delays) {
            wave.creeps.push_back("runner");
            wave.delays.push_back(delay);
            wave.scores.push_back(1);
            wave.lanes.push_back(RouteSubType::main);
            wave.routeIndices.push_back(0);
            wave.healthRates.push_back(1);
        }
        // As a unit that holds a wave starts it.
        wave.timer.set(wave.delays.front());
        _client = RecordingWaveClient();
        for (int frame = 1; frame <= 40; ++frame) {
            // The test counts the frames itself, because dispatch() is called directly and no
            // generator update takes part.
            _client.frame = frame;
            WaveGenerator::dispatch(wave, c.dt);
        }
        EXPECT_EQ(_client.creepFrames, c.frames);
        // A wave is no longer valid once its last creep has left. The loop goes on past that
        // point, and the later dispatch() calls must emit nothing.
        EXPECT_FALSE(wave.valid());
    }
}

TEST_F(WaveTest, CreepsTakeTheEntrysValuesAndTheHealthRateTimesTheLevelRate) {
    struct Case {
        float rate;
        float entry;
        float created;
    };
    const Case cases[] = {{1, 2, 2}, {1.5f, 2, 3}, {0.5f, 3, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        WaveInfo info = wave("<wave name=\"golem\" healthrate=\"" + std::to_string(c.entry) +
                             R"(" score="4" delay="1" routesubtype="left" routeindex="2"><c/></wave>)");
        _client = RecordingWaveClient();
        // Set after the wave has been read, so the product is formed when the creep is made and
        // not at loading: 2 * 1.5 = 3.
        generator().setRate(c.rate);
        // Emits the next creep at once without looking at the timer, so the wave's delay of 1 s
        // plays no part here.
        WaveGenerator::generateCreep(info);
        EXPECT_EQ(_client.creeps, (std::vector<Entry>{{"golem", 0, 4, RouteSubType::left, 2, c.created}}));
        EXPECT_FALSE(info.valid());
    }
    // Clearing also puts the level rate back to 1, so the rate of one battle does not carry over
    // into the next.
    generator().clear();
    EXPECT_EQ(generator().getRate(), 1.f);
}

// Checked both ways round: a paused generator stays paused after clear() and a running one keeps
// running. Whoever clears it to begin again must set the flag as well.
TEST_F(WaveTest, ClearLeavesTheRunningFlagAsItWas) {
    EXPECT_TRUE(generator().isRunning());
    generator().pause();
    generator().clear();
    EXPECT_FALSE(generator().isRunning());
    generator().resume();
    generator().clear();
    EXPECT_TRUE(generator().isRunning());
    EXPECT_EQ(generator().waveDelay().duration, 0);
}

// Made with the announced flag set, so a generator updated before its start begins the first
// wave without announcing it.
TEST_F(WaveTest, AFreshGeneratorCountsAsAnnounced) {
    loadLevel(R"(<waves><wave name="a" count="1" healthrate="1" score="1" delay="1"/></waves>)");
    // There is no call to start() before this, so the first frame goes straight to the start of
    // wave 0.
    frames(1);
    EXPECT_EQ(_client.calls, (Calls{"1 start 0"}));
}

TEST_F(WaveTest, WithoutABoardNothingIsMadeAndTheWavesStillRunOut) {
    loadLevel(R"(<waves><wave name="a" count="2" healthrate="1" score="1" delay="1"/>)"
              R"(<wave name="b" count="1" healthrate="1" score="1" delay="1"/></waves>)");
    // With no board nobody pauses the generator at an announcement, so no resume() is needed for
    // it to get through both waves.
    WaveGeneratorClient::setCurrent(nullptr);
    generator().start();
    frames(30);
    EXPECT_TRUE(generator().waves().empty());
    EXPECT_TRUE(_client.calls.empty());
}

// The board may end the battle from its call, clearing the generator while it runs.
TEST_F(WaveTest, TheBoardMayClearTheGeneratorFromItsCalls) {
    // Records the call before clearing, because the wave passed by reference may belong to the
    // generator and be gone after clear().
    struct Clearing : RecordingWaveClient {
        void onStartWave(const WaveInfo& wave) override {
            RecordingWaveClient::onStartWave(wave);
            WaveGenerator::shared().clear();
        }
    } clearing;
    WaveGeneratorClient::setCurrent(&clearing);
    loadLevel(R"(<waves><wave name="a" count="2" healthrate="1" score="1" delay="1"/></waves>)");
    generator().start();
    for (int frame = 0; frame < 5; ++frame) {
        generator().update(kFrame);
        // The announcement may have paused the generator, so it is released after each update. The
        // board's frame number is not advanced in this loop, which is why both expected calls
        // carry 0.
        generator().resume();
    }
    EXPECT_EQ(clearing.calls, (Calls{"0 announce 0 0", "0 start 0"}));
    EXPECT_TRUE(generator().waves().empty());
}

// A board that went away with its battle must not be called by the next one.
TEST_F(WaveTest, TheGamesResetForgetsTheBoard) {
    // Makes sure that a board is set beforehand. Otherwise the null check after the reset would
    // pass without proving anything.
    ASSERT_EQ(WaveGeneratorClient::current(), &_client);
    resetGame();
    EXPECT_EQ(WaveGeneratorClient::current(), nullptr);
}

} // namespace sw::test
