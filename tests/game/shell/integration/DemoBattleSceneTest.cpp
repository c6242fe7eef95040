#include "DemoBattleScene.h"
#include "GameApp.h"
#include "GameReset.h"
#include "SceneBuilder.h"
#include "UserData.h"
#include "core/Director.h"
#include "game/BattleHost.h"
#include "game/HeadlessBattle.h"
#include "game/WaveGenerator.h"
#include "game/unit/UnitHost.h"
#include "nodes/Sprite.h"
#include "support/GameOnPackTest.h"
#include "support/LogCapture.h"
#include "support/PackTest.h"
#include "support/ScoreCounter.h"
#include "support/TempDir.h"
#include "system/AudioPlayer.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"
#include "system/Random.h"
#include "system/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sw::test {
namespace {

using Kind = HeadlessBattle::Event::Kind;

// What a run shows the player that the content got wrong: content errors, and the loaders'
// own lines for a frame, a picture or a sound that is not there.
std::vector<std::string> contentProblems(const LogCapture& log) {
    std::vector<std::string> problems;
    for (const std::string& line : log.lines()) {
        if (line.starts_with("E/") || line.find("not found") != std::string::npos ||
            line.find("cannot") != std::string::npos || line.find("not created") != std::string::npos) {
            problems.push_back(line);
        }
    }
    return problems;
}

bool allPointersClear() {
    return BattleHost::current() == nullptr && UnitHost::current() == nullptr &&
           WaveGeneratorClient::current() == nullptr;
}

// The game started on the built pack as the program starts it, then the scene `--scene demo`
// shows, as the program's start does.
class DemoBattleSceneTest : public GameOnPackTest {
protected:
    void SetUp() override {
        GameOnPackTest::SetUp();
        seedRandomness(7);
        ASSERT_NO_FATAL_FAILURE(launch());
    }

    DemoBattleScene* showDemo() {
        IntrusivePtr<Scene> scene = buildScene("demo");
        auto* demo = dynamic_cast<DemoBattleScene*>(scene.ptr());
        if (demo) {
            director()->replaceScene(demo);
            step();
        }
        return demo;
    }
};

TEST_F(DemoBattleSceneTest, EveryTowerAtItsTopLevelFacesEveryCreepAndTheBattleEndsWithTheScene) {
    LogCapture log;
    // The demo's builds are paid from its own level money; the player's saved reserve is
    // never touched.
    ScoreCounter::shared().setMoney(currency::kReserveMoney, 40, true);
    DemoBattleScene* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(director()->getRunningScene(), demo);
    HeadlessBattle* battle = demo->getBattle();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(BattleHost::current(), battle);
    EXPECT_EQ(UnitHost::current(), &battle->getGameBoard());

    // The map picture under the battle's objects, which the scene shows.
    ASSERT_NE(demo->getMap(), nullptr);
    EXPECT_EQ(demo->getMap()->getParent(), demo);
    EXPECT_EQ(demo->getMap()->getContentSize(), battle->getGameArea());
    EXPECT_EQ(battle->getGameArea(), Size(1366, 768));
    EXPECT_EQ(battle->getObjects()->getParent(), demo);
    EXPECT_LT(demo->getMap()->getLocalZOrder(), battle->getObjects()->getLocalZOrder());

    std::map<UnitLayer, int> routes;
    for (const TripleRoute& route : battle->getGameBoard().getCreepsRoutes()) {
        ++routes[route.type];
    }
    EXPECT_EQ(routes,
              (std::map<UnitLayer, int>{{UnitLayer::earth, 1}, {UnitLayer::sky, 1}, {UnitLayer::sea, 1}}));

    std::map<std::string, int> towers;
    for (const Unit::Pointer& unit : battle->getGameBoard().getUnits()) {
        if (unit->getType() == UnitType::tower) {
            towers[unit->getName()] = unit->getLevel();
            EXPECT_EQ(unit->getParent(), battle->getObjects()) << unit->getName();
        }
    }
    EXPECT_EQ(towers, (std::map<std::string, int>{{"flame", 3},
                                                  {"frost", 3},
                                                  {"gun", 3},
                                                  {"laser", 3},
                                                  {"mortar", 3},
                                                  {"rocket", 3},
                                                  {"tesla", 3}}));
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kReserveMoney), 40);

    // The battle music the host drew plays.
    auto& sounds = dynamic_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
    EXPECT_TRUE(sounds.isMusicPlaying());
    EXPECT_EQ(std::filesystem::path(sounds.musicPath()).parent_path().filename(), "music");
    sounds.clearCalls();
    step(40 * 60);
    EXPECT_NEAR(battle->getBattleTime(), 40 + 1.f / 60, 0.01);
    // The scene called the wave as soon as its icon showed.
    EXPECT_TRUE(demo->isWaveCalled());
    ASSERT_EQ(battle->count(Kind::waveCalled), 1u);

    std::set<std::string> creeps;
    std::set<std::string> shooters;
    for (const HeadlessBattle::Event& event : battle->getEvents()) {
        if (event.kind == Kind::unitCreated && event.value == double(unsigned(UnitType::creep))) {
            creeps.insert(event.name);
        }
        if (event.kind == Kind::waveCalled) {
            EXPECT_EQ(event.name, "player");
            EXPECT_LT(event.time, 0.1f);
        }
        if (event.kind == Kind::effect) {
            shooters.insert(event.name.substr(0, event.name.find('>')));
        }
    }
    EXPECT_EQ(creeps, (std::set<std::string>{"blimp", "brute", "carrier", "flyer", "golem", "ironclad",
                                             "medic", "raft", "runner", "scout", "splitter"}));
    // Every tower hit something: the five direct shots, and the rocket's and the mortar's
    // bullets on arrival.
    for (const char* shooter : {"gun", "frost", "flame", "tesla", "laser", "rocket_homing", "mortarshell"}) {
        EXPECT_EQ(shooters.count(shooter), 1u) << shooter;
    }
    EXPECT_GT(battle->count(Kind::unitKilled), 0u);

    std::set<std::string> played;
    for (const AudioCall& call : sounds.calls()) {
        if (call.op == AudioOp::PlayEffect) {
            played.insert(std::filesystem::path(call.path).stem().string());
        }
    }
    // Every tower's shot, the impacts, the laser's charge, a death and the blimp's propeller.
    for (const char* stem : {"ackack_shoot", "nitrogen_shoot", "howitzer_shoot", "explosion", "firegun_shoot",
                             "tesla_shoot", "flaregun_shoot", "flaregun_racket_hit", "laser_charge",
                             "laser_shoot", "creep_death", "blimp_move"}) {
        EXPECT_EQ(played.count(stem), 1u) << stem;
    }
    EXPECT_EQ(contentProblems(log), std::vector<std::string>{});
    // The demo books nothing for its level: the level was never finished.
    EXPECT_FALSE(battle->getFinish().has_value());

    // The scene goes: the battle with it, even while something still holds the scene.
    const IntrusivePtr<Scene> held(demo);
    director()->replaceScene(Scene::create());
    step();
    EXPECT_TRUE(allPointersClear());
    EXPECT_EQ(demo->getBattle(), nullptr);
}

TEST_F(DemoBattleSceneTest, ASceneNeverShownEndsItsBattleWhenDropped) {
    {
        IntrusivePtr<Scene> scene = buildScene("demo");
        ASSERT_NE(dynamic_cast<DemoBattleScene*>(scene.ptr()), nullptr);
        EXPECT_NE(BattleHost::current(), nullptr);
        EXPECT_NE(UnitHost::current(), nullptr);
    }
    EXPECT_TRUE(allPointersClear());
    // Nothing of it runs on: the scheduler has no battle to update.
    step(60);
    EXPECT_TRUE(allPointersClear());
}

} // namespace
} // namespace sw::test
