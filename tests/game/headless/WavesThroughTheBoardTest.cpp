// Waves announced by the real board and wave generator, called by the headless battle's icons
// and by the player.
#include "HeadlessFixture.h"

#include "game/WaveGenerator.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

using Kind = HeadlessBattle::Event::Kind;

// Two waves; the placed creep "stand" keeps the map from being clear, so the second wave's
// icon waits for its own timing instead of being made active by a finished wave.
const char* const kTwoWaves = R"(<level>
  <normal startscore="100" healths="20" wave_cooldown="5"/>
  <routes><route name="0" type="earth"><main><point x="-40" y="400"/><point x="1300" y="400"/></main></route></routes>
  <towerplaces/>
  <waves defaultdelayonewave="8">
    <wave name="runner" count="1" healthrate="1" score="5" delay="1"/>
    <wave name="runner" count="1" healthrate="1" score="5" delay="1"/>
  </waves>
  <units><unit name="stand" x="100" y="100"/></units>
</level>)";

class WavesThroughTheBoard : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        writeLevel(0, kTwoWaves);
        writePicture(0, 1366, 768);
        writeUnit("stand", "creep");
        open(0);
    }

    // The first wave is announced at once with no pre-delay; the player calls it.
    void playFirstWave() {
        frames(1);
        ASSERT_EQ(_battle->count(Kind::gameStarted), 1u);
        ASSERT_EQ(_battle->getWaveIcons().size(), 1u);
        EXPECT_EQ(_battle->getWaveIcons()[0].wave, 0);
        EXPECT_EQ(_battle->getWaveIcons()[0].timing.preDelay(), 0);
        EXPECT_FALSE(WaveGenerator::shared().isRunning()) << "the board paused the generator";
        frames(20);
        EXPECT_EQ(_battle->count(Kind::waveStarted), 0u) << "the first wave waits for a call";
        EXPECT_EQ(_battle->callWave(), 0) << "no pre-delay, no bonus";
        frames(1);
        EXPECT_EQ(_battle->count(Kind::waveStarted), 1u) << "the wave starts in the next frame";
    }

    // Steps until the second wave's icon exists.
    void awaitSecondIcon() {
        for (int frame = 0; frame < 200; ++frame) {
            if (!_battle->getWaveIcons().empty()) {
                break;
            }
            frames(1);
        }
        ASSERT_EQ(_battle->getWaveIcons().size(), 1u);
        EXPECT_EQ(_battle->getWaveIcons()[0].wave, 1);
        EXPECT_EQ(_battle->getWaveIcons()[0].timing.preDelay(), 8);
    }
};

TEST_F(WavesThroughTheBoard, TheSecondIconShowsAfterTheCooldownAndCallsItsWaveAfterThePreDelay) {
    playFirstWave();
    awaitSecondIcon();
    const float announced = _battle->getBattleTime();
    int shownAfter = -1;
    int frame = 0;
    while (!_battle->getWaveIcons().empty() && frame < 100) {
        if (shownAfter < 0 && _battle->getWaveIcons()[0].timing.shown()) {
            shownAfter = frame;
        }
        frames(1);
        ++frame;
    }
    EXPECT_EQ(shownAfter, 20) << "min(8, 5) s";
    EXPECT_EQ(frame, 32) << "it calls itself after 8 s";
    const auto called = events(Kind::waveCalled);
    ASSERT_EQ(called.size(), 2u);
    EXPECT_EQ(called[1].name, "icon");
    EXPECT_EQ(called[1].value, 0);
    EXPECT_FLOAT_EQ(called[1].time - announced, 8);
    frames(1);
    EXPECT_EQ(_battle->count(Kind::waveStarted), 2u);
}

TEST_F(WavesThroughTheBoard, CallingTheSecondWaveEarlyPaysTheBonus) {
    playFirstWave();
    awaitSecondIcon();
    frames(19);
    EXPECT_EQ(_battle->callWave(), std::nullopt) << "4.75 s: not shown yet";
    frames(5);
    const int before = levelMoney();
    EXPECT_EQ(_battle->callWave(), 11) << "floor(45 × (1 − 6 / 8))";
    EXPECT_EQ(levelMoney(), before + 11);
    frames(1);
    EXPECT_EQ(_battle->count(Kind::waveStarted), 2u);
}

} // namespace
} // namespace sw
