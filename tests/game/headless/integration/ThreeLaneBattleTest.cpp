/*
 * Plays one scripted minute of a three-route level without a screen and then judges it by its
 * event log and the captured log lines. A time-ordered script builds and upgrades towers through
 * the board, while the frame loop runs the actions that are due, asks for the wave until a call is
 * accepted, and steps the game. The closing checks compare tower levels, payments and the layers
 * on which creeps entered and ended, and then that destroying the battle clears the current hosts.
 */
#include "DemoBattleScene.h"
#include "GameApp.h"
#include "GameReset.h"
#include "UserData.h"
#include "core/Director.h"
#include "game/BattleHost.h"
#include "game/HeadlessBattle.h"
#include "game/TowerPlace.h"
#include "game/WaveGenerator.h"
#include "game/unit/UnitHost.h"
#include "support/GameOnPackTest.h"
#include "support/LogCapture.h"
#include "support/PackTest.h"
#include "support/TempDir.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sw::test {
namespace {

using Kind = HeadlessBattle::Event::Kind;

// 0.1 has no exact binary form, so summed frame times drift a little; the loop below allows 1e-3
// for that and the final time check 0.01.
constexpr float kFrame = 0.1f;
constexpr float kBattleSeconds = 60;

// The pack's level with one earth, one sea and one sky route (the demo's), played as a player
// would from the start of the game: a few towers built and raised, the wave called, 60 s.
class ThreeLaneBattleTest : public GameOnPackTest {
protected:
    void SetUp() override {
        GameOnPackTest::SetUp();
        // A fatal failure inside launch returns only from launch; the macro makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(launch());
        // The sheets the title screen registers once it has appeared.
        registerBattleSheets();
        // Seeded last, so that random numbers drawn while launching cannot shift the sequence the
        // battle sees.
        seedRandomness(11);
    }

    // The place named after that tower, by its number.
    static std::size_t placeOf(const HeadlessBattle& battle, const std::string& tower) {
        // A place may be null and is passed over. With no match the result is the place count, one
        // past the last valid number, so selectPlace is given a number that belongs to no place.
        for (std::size_t number = 0; number < battle.getTowerPlaceCount(); ++number) {
            if (TowerPlace* place = battle.getTowerPlace(number); place && place->getName() == tower) {
                return number;
            }
        }
        return battle.getTowerPlaceCount();
    }

    static Unit* build(HeadlessBattle& battle, const std::string& tower) {
        // createTower is told only the tower's name, so the place has to be selected first; a
        // refused selection yields null. The selection is cleared either way, and the next build
        // starts without one.
        Unit* built =
            battle.selectPlace(placeOf(battle, tower)) ? battle.getGameBoard().createTower(tower) : nullptr;
        battle.resetSelectedPlace();
        return built;
    }
};

TEST_F(ThreeLaneBattleTest, AScriptedMinutePlaysEveryLaneWithoutAContentError) {
    // Starts capturing before the battle exists, so errors logged while the level loads count too.
    LogCapture log;
    auto battle = std::make_unique<HeadlessBattle>();
    battle->openLevelFile(DemoBattleScene::kLevelFile, DemoBattleScene::kMapPicture, GameMode::normal);
    // The level was opened by file name rather than by catalogue index, hence -1.
    EXPECT_EQ(battle->getGameBoard().getCurrentLevelIndex(), -1);
    EXPECT_EQ(battle->getGameArea(), Size(1366, 768));
    ASSERT_EQ(battle->getGameBoard().getCreepsRoutes().size(), 3u);

    // Time → what the player does then.
    std::multimap<float, std::function<void()>> script;
    Unit* gun = nullptr;
    Unit* frost = nullptr;
    script.emplace(0.f, [&] {
        gun = build(*battle, "gun");
        frost = build(*battle, "frost");
        EXPECT_NE(build(*battle, "mortar"), nullptr);
    });
    // The lambdas capture by reference, so this one sees the tower built at 0 s. The pointer is
    // replaced by what upgradeTower returns, and the level check at the end reads that unit.
    script.emplace(5.f, [&] { gun = battle->getGameBoard().upgradeTower(gun); });
    script.emplace(12.f, [&] {
        EXPECT_NE(build(*battle, "tesla"), nullptr);
        frost = battle->getGameBoard().upgradeTower(frost);
    });
    script.emplace(25.f, [&] { EXPECT_NE(build(*battle, "rocket"), nullptr); });

    bool called = false;
    // Makes 600 frames of 0.1 s; without the slack, a sum just under 60 would add another.
    for (float time = 0; time < kBattleSeconds - 1e-3f; time += kFrame) {
        // The multimap is sorted by time, so the scan ends at the first action not yet due.
        // Erasing each action as it runs keeps it from running twice, and the slack lets the 5 s
        // action run when the sum reads 4.9999.
        for (auto due = script.begin(); due != script.end() && due->first <= time + 1e-3f;) {
            due->second();
            due = script.erase(due);
        }
        // An accepted call returns a bonus, and even a bonus of 0 counts as a value here. The
        // script runs earlier in the frame, so the first three towers are placed before the wave
        // can be called.
        if (!called && battle->callWave()) {
            called = true;
        }
        step(1, kFrame);
    }
    EXPECT_TRUE(script.empty());
    EXPECT_TRUE(called);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(frost, nullptr);
    EXPECT_EQ(gun->getLevel(), 2);
    EXPECT_EQ(frost->getLevel(), 2);
    EXPECT_NEAR(battle->getBattleTime(), kBattleSeconds, 0.01);
    // Four builds and two upgrades, each paid.
    EXPECT_EQ(battle->count(Kind::moneySpent), 7u);

    // Creeps of every layer came on, and every layer saw a creep die or reach its route's end.
    std::map<std::string, UnitLayer> layers = {
        {"runner", UnitLayer::earth},  {"scout", UnitLayer::earth},  {"brute", UnitLayer::earth},
        {"golem", UnitLayer::earth},   {"medic", UnitLayer::earth},  {"splitter", UnitLayer::earth},
        {"carrier", UnitLayer::earth}, {"flyer", UnitLayer::sky},    {"blimp", UnitLayer::sky},
        {"raft", UnitLayer::sea},      {"ironclad", UnitLayer::sea},
    };
    std::set<UnitLayer> entered;
    std::set<UnitLayer> ended;
    for (const HeadlessBattle::Event& event : battle->getEvents()) {
        const auto layer = layers.find(event.name);
        // Events named after anything else, such as a tower, say nothing about a lane.
        if (layer == layers.end()) {
            continue;
        }
        if (event.kind == Kind::unitCreated) {
            entered.insert(layer->second);
        } else if (event.kind == Kind::unitKilled || event.kind == Kind::creepArrived) {
            ended.insert(layer->second);
        }
    }
    const std::set<UnitLayer> all = {UnitLayer::earth, UnitLayer::sky, UnitLayer::sea};
    EXPECT_EQ(entered, all);
    EXPECT_EQ(ended, all);

    std::vector<std::string> errors;
    for (const std::string& line : log.lines()) {
        if (line.starts_with("E/")) {
            errors.push_back(line);
        }
    }
    // Comparing whole lists makes a failure print the offending lines, not just their number.
    EXPECT_EQ(errors, std::vector<std::string>{});

    battle.reset();
    EXPECT_EQ(BattleHost::current(), nullptr);
    EXPECT_EQ(UnitHost::current(), nullptr);
    EXPECT_EQ(WaveGeneratorClient::current(), nullptr);
}

} // namespace
} // namespace sw::test
