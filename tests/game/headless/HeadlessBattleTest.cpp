// The headless battle layer: what it builds from a level, how it numbers and selects tower
// places, how its wave icons call waves, its delayed calls and its end.
#include "HeadlessFixture.h"

#include "NodeExt.h"
#include "ResourceNames.h"
#include "game/BattleDraws.h"
#include "game/TutorialEvents.h"
#include "game/WaveGenerator.h"
#include "game/unit/Unit.h"
#include "game/unit/UnitHost.h"
#include "loadxml/xmlLoader.h"
#include "support/ScoreCounter.h"
#include "system/Random.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>

namespace sw {
namespace {

using test::kFrame;
using Kind = HeadlessBattle::Event::Kind;

// No waves: nothing is announced by itself, so the tests make the board's calls.
const char* const kQuietLevel = R"(<level>
  <normal startscore="100" healths="20" exclude="tower_b,tower_c" wave_cooldown="5"/>
  <hard startscore="50" healths="5" wave_cooldown="3"/>
  <routes><route name="0" type="earth"><main><point x="-40" y="400"/><point x="1300" y="400"/></main></route></routes>
  <towerplaces>
    <place x="500" y="480" active="yes" name="first"/>
    <place x="800" y="300" active="no"/>
    <place x="200" y="100" active="yes" radius="1.5"/>
  </towerplaces>
  <waves/>
  <decorations>
    <base_point x="600" y="440"/>
    <torch name="east" x="300" y="300" z="5" action="MoveBy[1,100,0]"/>
    <base_point x="100" y="120"/>
    <ghost x="50" y="60"/>
  </decorations>
</level>)";

// Gives level 0 its files: the quiet level, a 1200 × 900 map picture and descriptions for the
// posts and the torch. The ghost has none, so loading it meets a missing file. Tests start a
// battle with open(), which also leaves it in _battle, and move time on with frames(). One frame
// is 0.25 s, so four make a second.
class Headless : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        writeLevel(0, kQuietLevel);
        writePicture(0, 1200, 900);
        write("ini/maps/animations/my_mybase_point.xml", "<decoration/>");
        write("ini/maps/animations/my_mytorch.xml",
              R"(<decoration><events><event name="onstart"><setproperty property="tag" value="7"/></event>)"
              R"(</events></decoration>)");
    }

    // What the board asks when it announces a wave: an icon, and the generator paused.
    void announce(int index, float preDelay) {
        WaveInfo wave;
        wave.index = index;
        Route lane;
        lane.push_back(RoutePoint(Point(-40, 400)));
        _battle->createIconForWave(lane, wave, UnitLayer::earth, {}, preDelay);
        // No board announces the wave here, so the pause is made by hand. A call of the wave
        // resumes the generator, and the tests read isRunning() to see it.
        WaveGenerator::shared().pause();
    }
};

// Decorations are looked up by name and tower places by index, and both must also be children of
// getObjects().
TEST_F(Headless, LoadingTakesTheLayersShareOfTheLevel) {
    HeadlessBattle& battle = open(0);

    EXPECT_EQ(battle.getGameArea(), Size(1200, 900)) << "the map picture's size";
    EXPECT_EQ(battle.getWaveCooldown(), 5);
    // The bonus sums in the later tests start from this 45; the quiet level sets no figure for it.
    EXPECT_EQ(battle.getLargestWaveBonus(), 45);
    EXPECT_EQ(battle.getExcludedTowers(), (std::vector<std::string>{"tower_b", "tower_c"}));
    EXPECT_TRUE(battle.isTowerExcluded("tower_c"));
    EXPECT_FALSE(battle.isTowerExcluded("tower_a"));
    EXPECT_TRUE(WaveGenerator::shared().isRunning()) << "loading ends by starting the game";

    // These elements have no name attribute, so the element's own name is the key, and one key can
    // hold several decorations.
    const std::vector<IntrusivePtr<Node>> posts = battle.getDecorations("base_point");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0]->getPosition(), Point(600, 440)) << "in the level file's order";
    EXPECT_EQ(posts[1]->getPosition(), Point(100, 120));
    EXPECT_EQ(posts[0]->getLocalZOrder(), -440) << "drawn by its y";
    EXPECT_EQ(posts[0]->getParent(), battle.getObjects());

    const std::vector<IntrusivePtr<Node>> torch = battle.getDecorations("east");
    ASSERT_EQ(torch.size(), 1u) << "named by its \"name\"";
    EXPECT_TRUE(battle.getDecorations("torch").empty());
    // A z given in the file wins over the y, which would have made this −300.
    EXPECT_EQ(torch[0]->getLocalZOrder(), 5);
    EXPECT_EQ(torch[0]->getTag(), 7) << "its \"onstart\" ran";
    EXPECT_NE(torch[0]->getNumberOfRunningActions(), 0u) << "it runs its \"action\"";

    const std::vector<IntrusivePtr<Node>> ghost = battle.getDecorations("ghost");
    ASSERT_EQ(ghost.size(), 1u) << "a missing description still gives a decoration";
    EXPECT_EQ(ghost[0]->getPosition(), Point(50, 60));
    EXPECT_EQ(ghost[0]->getChildrenCount(), 0u);
    // The log names both the absent description and the level file that lists the ghost.
    EXPECT_TRUE(_log.contains("ini/maps/animations/my_myghost.xml"));
    EXPECT_TRUE(_log.contains("ini/maps/my_mymap0.xml"));

    ASSERT_EQ(battle.getTowerPlaceCount(), 3u);
    struct Expected {
        Point position;
        bool active;
        float rate;
        const char* name;
    };
    // A place without a radius gets the rate 1, and one without a name gets an empty name.
    const Expected places[] = {
        {{500, 480}, true, 1, "first"}, {{800, 300}, false, 1, ""}, {{200, 100}, true, 1.5f, ""}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TowerPlace* place = battle.getTowerPlace(i);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->getPosition(), places[i].position);
        EXPECT_EQ(battle.getTowerPlacePosition(i), places[i].position);
        EXPECT_EQ(place->getActive(), places[i].active);
        EXPECT_EQ(place->getRateRadius(), places[i].rate);
        EXPECT_EQ(place->getName(), places[i].name);
        EXPECT_EQ(place->getParent(), battle.getObjects());
        EXPECT_EQ(place->getLocalZOrder(), -998);
    }
    // An index past the last place gives null instead of failing, the same answer as for an erased
    // place.
    EXPECT_EQ(battle.getTowerPlace(3), nullptr);
}

// The object layer has no parent, so no scene moves it on, yet its nodes must follow the frames.
// The exact positions also rely on open() letting no time pass: two frames are 0.5 s, which takes
// the torch from 300 to 350.
TEST_F(Headless, BattleObjectsRunTheirActionsThoughNothingDrawsThem) {
    HeadlessBattle& battle = open(0);
    EXPECT_EQ(battle.getObjects()->getParent(), nullptr);
    const IntrusivePtr<Node> torch = battle.getDecorations("east").at(0);
    frames(2);
    EXPECT_EQ(torch->getPosition(), Point(350, 300)) << "half of its move by 100 in 1 s";
    frames(2);
    EXPECT_EQ(torch->getPosition(), Point(400, 300));

    // Units too: their deaths and effects end by actions.
    const IntrusivePtr<Node> unit(Node::create());
    battle.addObject(*unit, 0);
    // A node added after loading is moved on as well. Its action lasts 0.5 s, which the two frames
    // below cover exactly.
    unit->runAction(xmlLoader::load_action("MoveBy[0.5,0,10]").ptr());
    frames(2);
    EXPECT_EQ(unit->getPosition(), Point(0, 10));
}

TEST_F(Headless, EachModeTakesItsOwnWaveCooldownAndAModeWithoutOneTheDefault) {
    EXPECT_EQ(open(0, GameMode::hard).getWaveCooldown(), 3);
    // The rewritten level has neither a normal nor a hard element, so the cooldown falls back to
    // the default. The file is read again at each open, which lets one test use two versions of
    // level 0.
    writeLevel(0, R"(<level><routes/><towerplaces/><waves/></level>)");
    EXPECT_EQ(open(0).getWaveCooldown(), kDefaultWaveCooldown);
    EXPECT_EQ(_battle->getTowerPlaceCount(), 0u);
    EXPECT_TRUE(_battle->getDecorations("base_point").empty());
}

TEST_F(Headless, AMissingLevelFileStillGivesARunningBattleWithTheDefaults) {
    // Level 5 was never written. The four frames below add up to 1 s, so the battle clock runs
    // without any level data.
    HeadlessBattle& battle = open(5);
    EXPECT_EQ(battle.getGameArea(), Size(1024, 768));
    EXPECT_EQ(battle.getWaveCooldown(), kDefaultWaveCooldown);
    EXPECT_EQ(battle.getTowerPlaceCount(), 0u);
    EXPECT_TRUE(battle.getExcludedTowers().empty());
    frames(4);
    EXPECT_EQ(battle.getBattleTime(), 1) << "the game started all the same";
}

TEST_F(Headless, AMissingMapPictureIsLoggedWithItsPathAndGivesTheScrollersFirstSize) {
    // Replaces the good picture from SetUp. Picture numbers are one ahead of the level's: level 0
    // uses my_mymap1.jpg and level 3 uses my_mymap4.jpg, while the level descriptions count from
    // 0.
    write("images/maps/my_mymap1.jpg", "");
    EXPECT_EQ(open(0).getGameArea(), Size(1024, 768)) << "an empty file does not decode";
    EXPECT_TRUE(_log.contains("images/maps/my_mymap1.jpg"));

    // Cleared so that the next message can only come from level 3, which gets a level file but no
    // picture.
    _log.clear();
    writeLevel(3, kQuietLevel);
    EXPECT_EQ(open(3).getGameArea(), Size(1024, 768));
    EXPECT_TRUE(_log.contains("the map picture [images/maps/my_mymap4.jpg] is missing"));
}

// A place's number is a lasting handle. Erasing the place empties its slot but keeps the number
// and the position, and addTowerPlace() at a remembered position fills that slot again. A position
// where no place stood gets a new number at the end, here 3.
TEST_F(Headless, APlaceLeftBySaleTakesBackTheNumberOfThePlaceBuiltOn) {
    HeadlessBattle& battle = open(0);
    TowerPlace* first = battle.getTowerPlace(0);

    EXPECT_TRUE(battle.selectPlace(0));
    EXPECT_EQ(battle.getSelectedTowerPlaces(), first);
    // A build takes the selected place away.
    battle.eraseTowerPlace(*first);
    // Erasing the selected place drops the selection too, so it can't point to a place that is
    // gone.
    EXPECT_EQ(battle.getSelectedTowerPlaces(), nullptr);
    EXPECT_EQ(battle.getTowerPlace(0), nullptr);
    EXPECT_EQ(battle.getTowerPlaceCount(), 3u) << "the numbers of the others stay";
    EXPECT_FALSE(battle.selectPlace(0)) << "no place stands there now";
    EXPECT_EQ(battle.getSelectedTowerPlaces(), nullptr);
    EXPECT_EQ(battle.getTowerPlacePosition(0), Point(500, 480));

    // Now slots 0 and 2 are both empty. Filling the later one first tells a match by position from
    // simply taking the first free slot.
    battle.eraseTowerPlace(*battle.getTowerPlace(2));

    // A sale describes a new active place where the tower stood: the later place first.
    TowerPlaseDef sold;
    sold.position = Point(200, 100);
    battle.addTowerPlace(sold);
    ASSERT_NE(battle.getTowerPlace(2), nullptr);
    EXPECT_EQ(battle.getTowerPlace(2)->getPosition(), Point(200, 100));
    EXPECT_EQ(battle.getTowerPlace(0), nullptr);
    sold.position = Point(500, 480);
    battle.addTowerPlace(sold);
    ASSERT_NE(battle.getTowerPlace(0), nullptr);
    EXPECT_EQ(battle.getTowerPlace(0)->getPosition(), Point(500, 480));
    // The definition never set this, so a new place is active by default.
    EXPECT_TRUE(battle.getTowerPlace(0)->getActive());
    EXPECT_EQ(battle.getTowerPlaceCount(), 3u);

    TowerPlaseDef elsewhere;
    elsewhere.position = Point(10, 10);
    battle.addTowerPlace(elsewhere);
    ASSERT_EQ(battle.getTowerPlaceCount(), 4u);
    EXPECT_EQ(battle.getTowerPlacePosition(3), Point(10, 10));

    EXPECT_TRUE(battle.selectPlace(2));
    EXPECT_EQ(battle.getSelectedTowerPlaces(), battle.getTowerPlace(2));
    // A failed selection also clears the earlier one: place 2 doesn't stay selected.
    EXPECT_FALSE(battle.selectPlace(9));
    EXPECT_EQ(battle.getSelectedTowerPlaces(), nullptr);
}

TEST_F(Headless, AnIconShowsAfterTheShorterOfPreDelayAndCooldownAndCallsItsWaveAtThePreDelay) {
    struct Case {
        float preDelay;
        int shownAfter; // frames of kFrame after the announcement
        int callsAfter; // −1: never
    };
    // The cooldown is 5 s. A pre-delay of 3 s shows the icon and calls the wave at 3 s, frame 12.
    // One of 8 s shows it at 5 s, frame 20, and calls at 8 s, frame 32. A pre-delay of 0 shows the
    // icon at once and never calls by itself.
    const Case cases[] = {{3, 12, 12}, {8, 20, 32}, {0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preDelay);
        open(0);
        // The battle is already one frame old when the wave is announced, so the counts below hold
        // only if the icon's clock starts at the announcement.
        frames(1);
        announce(0, c.preDelay);
        int shownAfter = -1;
        int callsAfter = -1;
        // Frame 0 looks before any time has passed, to catch an icon shown at once. Forty frames
        // are 10 s, longer than the longest pre-delay of 8 s, so a −1 left at the end means that
        // no call came.
        for (int frame = 0; frame <= 40 && callsAfter < 0; ++frame) {
            if (frame > 0) {
                frames(1);
            }
            const bool gone = _battle->getWaveIcons().empty();
            // An icon shown and called in the same frame is already gone here, as with the 3 s
            // case, and still counts as shown. Testing for that first also keeps [0] away from an
            // empty list.
            if (shownAfter < 0 && (gone || _battle->getWaveIcons()[0].timing.shown())) {
                shownAfter = frame;
            }
            if (gone) {
                callsAfter = frame;
            }
        }
        EXPECT_EQ(shownAfter, c.shownAfter);
        EXPECT_EQ(callsAfter, c.callsAfter);
        EXPECT_EQ(WaveGenerator::shared().isRunning(), c.callsAfter >= 0) << "calling resumes the generator";
        if (c.callsAfter >= 0) {
            const auto called = events(Kind::waveCalled);
            ASSERT_EQ(called.size(), 1u);
            EXPECT_EQ(called[0].name, "icon");
            EXPECT_EQ(called[0].value, 0) << "no bonus at the pre-delay";
            EXPECT_EQ(levelMoney(), 100);
        }
    }
}

TEST_F(Headless, CallingEarlyPaysTheBonusIntoLevelMoneyOnceTheIconShows) {
    open(0);
    frames(1);
    announce(0, 8);
    frames(19);
    // A refused call must change nothing: the generator stays paused and the icon stays in the
    // list.
    EXPECT_EQ(_battle->callWave(), std::nullopt) << "4.75 s: the icon shows after the 5 s cooldown";
    EXPECT_FALSE(WaveGenerator::shared().isRunning());
    EXPECT_EQ(_battle->getWaveIcons().size(), 1u);
    // With the 19 frames before, 24 frames or 6 s of the 8 have passed. The bonus is 45 × 0.25 =
    // 11.25, rounded down to 11, which takes the level money from 100 to 111.
    frames(5);
    // Read just before the call, to show that the bonus leaves the reserve as it was.
    const int reserve = ScoreCounter::shared().getMoney(currency::kReserveMoney);

    EXPECT_EQ(_battle->callWave(), 11) << "floor(45 × (1 − 6 / 8))";
    EXPECT_EQ(levelMoney(), 111);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kReserveMoney), reserve);
    EXPECT_TRUE(WaveGenerator::shared().isRunning());
    EXPECT_TRUE(_battle->getWaveIcons().empty());
    const auto called = events(Kind::waveCalled);
    ASSERT_EQ(called.size(), 1u);
    // The event's name tells who called: "player" for callWave(), "icon" when the pre-delay ran
    // out.
    EXPECT_EQ(called[0].name, "player");
    EXPECT_EQ(called[0].value, 11);
    EXPECT_EQ(tutorials().back(), "level0_startwave");

    EXPECT_EQ(_battle->callWave(), std::nullopt) << "nothing is announced now";
    EXPECT_EQ(levelMoney(), 111);
}

TEST_F(Headless, AFinishedWaveMakesTheIconCallableAtOnce) {
    open(0);
    announce(1, 30);
    EXPECT_FALSE(_battle->getWaveIcons()[0].timing.shown());
    // No frame has passed, so only this call can make the icon callable. It moves the icon's clock
    // on to the cooldown, so the bonus is 37.5 rounded down to 37, not the full 45.
    _battle->onWaveFinished();
    EXPECT_TRUE(_battle->getWaveIcons()[0].timing.shown());
    EXPECT_EQ(_battle->callWave(), 37) << "the clock moved to the 5 s cooldown: floor(45 × 25 / 30)";
}

TEST_F(Headless, TheFirstIconAndEveryIconAndTheStartOfTheGameSendTheLayersTutorialEvents) {
    std::vector<std::string> sent;
    // The handler holds a reference to the local vector, so it has to be removed before the test
    // returns. The checks in between are EXPECT for that reason: an ASSERT would return early and
    // leave the handler set.
    TutorialEvents::setHandler([&](const std::string& event) {
        sent.push_back(event);
        return false;
    });
    open(0);
    _battle->onStartGame();
    // The pre-delay of 0 keeps the icon from calling its wave while the frames below pass.
    announce(0, 0);
    EXPECT_EQ(sent, (std::vector<std::string>{"level0_enter", "level_waveicon0"}));
    frames(1);
    EXPECT_EQ(sent.size(), 2u) << "the start events come 0.5 s after the announcement";
    frames(1);
    EXPECT_EQ(sent,
              (std::vector<std::string>{"level0_enter", "level_waveicon0", "level_start", "level_start_0"}));
    announce(1, 0);
    EXPECT_EQ(sent.back(), "level_waveicon1") << "only the battle's first icon enters";
    // The battle's own record must hold the same events in the same order as the handler received
    // them.
    EXPECT_EQ(tutorials(), sent);
    TutorialEvents::setHandler({});
}

TEST_F(Headless, DelayedCallsRunOnceOnTheSchedulerAndAreDroppedWithTheBattle) {
    open(0);
    int soon = 0;
    int late = 0;
    _battle->runDelayed(0.5f, [&] { ++soon; });
    _battle->runDelayed(10, [&] { ++late; });
    frames(1);
    EXPECT_EQ(soon, 0);
    frames(1);
    EXPECT_EQ(soon, 1);
    frames(10);
    EXPECT_EQ(soon, 1) << "once";

    // The late call is due after 40 frames and the battle goes after 12. The 60 frames that follow
    // would carry the call past its time if it were still scheduled.
    _battle.reset();
    frames(60);
    EXPECT_EQ(late, 0);
}

TEST_F(Headless, NoBattleRunsOnceTheHostIsGone) {
    // Checked before open() as well, so the null results at the end can't be mistaken for a lookup
    // that was never filled.
    EXPECT_EQ(BattleHost::current(), nullptr);
    open(0);
    EXPECT_EQ(BattleHost::current(), _battle.get());
    EXPECT_EQ(UnitHost::current(), &_battle->getGameBoard());
    frames(8);
    _battle.reset();
    EXPECT_EQ(BattleHost::current(), nullptr);
    EXPECT_EQ(UnitHost::current(), nullptr);
    EXPECT_EQ(WaveGeneratorClient::current(), nullptr);
    // Time goes on without the battle. A callback left with the scheduler would run here on a
    // destroyed object.
    frames(2);
}

TEST_F(Headless, TheBattleTimeIsTheSumOfItsFramesFromTheStartOfTheGame) {
    open(0);
    EXPECT_EQ(_battle->getBattleTime(), 0);
    frames(6);
    // Six frames of 0.25 s. These values are exact in a float, so the sum can be compared without
    // a tolerance.
    EXPECT_EQ(_battle->getBattleTime(), 1.5f);
}

TEST_F(Headless, TheBattleMusicIsDrawnAfterTheLevelLoads) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        seedRandomness(seed);
        // Repeats the battle's choice from the same seed: an odd first draw gives
        // kMusicGameBattle1, an even one kMusicGameBattle2. It matches only while loading makes no
        // draw before the music, so a new random step there would shift the result.
        const long first = lrand48();
        seedRandomness(seed);
        open(0);
        EXPECT_EQ(_battle->getMusic(), first % 2 == 1 ? kMusicGameBattle1 : kMusicGameBattle2) << seed;
        ASSERT_FALSE(_battle->getEvents().empty());
        // The music is the last thing written down when open() returns; an event recorded after it
        // would break this.
        EXPECT_EQ(_battle->getEvents().back().kind, Kind::music);
    }
}

// Creeps as the board hands them over: created, killed, healed back, removed.
class HeadlessUnits : public Headless {
protected:
    // Does the board's part by hand: writes the unit's file, creates the unit, puts it among the
    // objects and then reports it as created. The name is set because the events carry it. The
    // board itself isn't given the unit, so a test that needs it there calls addUnit() too.
    Unit::Pointer creep(const char* name) {
        writeUnit(name, "creep");
        Unit::Pointer unit = Unit::create("ini/units/", std::string(name) + ".xml");
        unit->setName(name);
        _battle->addObject(*unit, 0);
        _battle->onCreateUnit(*unit);
        return unit;
    }
};

// Arrival is worked out at removal: a creep has arrived unless a death was reported for it and not
// cancelled. So "killed" doesn't count, "walker" was never reported dead, and the death of
// "healed" was taken back before it was removed.
TEST_F(HeadlessUnits, ACreepRemovedWithoutADeathOfItsOwnHasArrived) {
    open(0);
    Unit::Pointer killed = creep("killed");
    Unit::Pointer walker = creep("walker");
    Unit::Pointer healed = creep("healed");

    _battle->onDeathUnit(*killed);
    _battle->removeObject(*killed);
    _battle->removeObject(*walker);
    _battle->onDeathUnit(*healed);
    _battle->onDeathCanceled(*healed);
    _battle->removeObject(*healed);

    EXPECT_EQ(_battle->count(Kind::unitCreated), 3u);
    // This counts reports, not lasting deaths: "healed" is one of the two, although its death was
    // cancelled.
    EXPECT_EQ(_battle->count(Kind::unitKilled), 2u);
    EXPECT_EQ(_battle->count(Kind::deathCanceled), 1u);
    const auto arrived = events(Kind::creepArrived);
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].name, "walker");
    EXPECT_EQ(arrived[1].name, "healed");
    EXPECT_EQ(killed->getParent(), nullptr);
    // Three places and four decorations: two posts, the torch and the ghost. All three creeps are
    // gone.
    EXPECT_EQ(_battle->getObjects()->getChildrenCount(), 3u + 4u) << "the places and decorations stay";
}

TEST_F(HeadlessUnits, ChestsDropAtTheThresholdsDrawnAtTheStartExceptOnTheFirstLevel) {
    writeLevel(1, kQuietLevel);
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        seedRandomness(5);
        open(level);
        // The count has to be set before onStartGame(), because the thresholds are drawn from it.
        // Eight units put them between 2 and 6, so the eight kills below pass them all.
        _battle->setCountUnitsOnLevel(8);
        _battle->onStartGame();
        const std::vector<int> thresholds = _battle->getChestThresholds();
        ASSERT_FALSE(thresholds.empty());
        for (int kill = 0; kill < 8; ++kill) {
            Unit::Pointer unit = creep("runner");
            _battle->onDeathUnit(*unit);
        }
        // Level 0 has thresholds too, as the ASSERT above shows, yet drops nothing: it's the level
        // that holds the chests back, not an empty list.
        EXPECT_EQ(_battle->count(Kind::chestDropped), level == 0 ? 0u : thresholds.size());
        if (level == 1) {
            EXPECT_TRUE(_log.contains("[ini/my_mychest.xml] is missing"))
                << "a chest without awards is logged";
        }
    }
}

TEST_F(Headless, ShotEffectsAreWrittenDownOnly) {
    open(0);
    writeUnit("gun", "tower");
    writeUnit("runner", "creep");
    Unit::Pointer gun = Unit::create("ini/units/", "gun.xml");
    Unit::Pointer runner = Unit::create("ini/units/", "runner.xml");
    gun->setName("gun");
    runner->setName("runner");
    // Neither unit is added to the battle, so the number of children may not change at all, and an
    // effect node would show up as one more.
    const std::size_t children = _battle->getObjects()->getChildrenCount();
    UnitHost::current()->createEffect(*gun, *runner, "spark");
    const auto effects = events(Kind::effect);
    ASSERT_EQ(effects.size(), 1u) << "the board forwards it to the running battle";
    EXPECT_EQ(effects[0].name, "gun>runner spark");
    EXPECT_EQ(_battle->getObjects()->getChildrenCount(), children);
}

} // namespace
} // namespace sw

namespace sw {
namespace {

// The lookup goes by position. Place 2 is erased, but its number still leads to (200, 100), where
// the gun stands. The creep stands exactly on place 0 and is still not reported, and a number past
// the end gives null.
TEST_F(HeadlessUnits, TheTowerOnAPlaceIsTheBoardsTowerStandingWhereThePlaceWas) {
    open(0);
    writeUnit("gun", "tower");
    Unit::Pointer gun = Unit::create("ini/units/", "gun.xml");
    gun->setPosition(_battle->getTowerPlacePosition(2));
    _battle->eraseTowerPlace(*_battle->getTowerPlace(2));
    _battle->getGameBoard().addUnit(*gun);
    Unit::Pointer walker = creep("walker");
    walker->setPosition(_battle->getTowerPlacePosition(0));
    _battle->getGameBoard().addUnit(*walker);

    EXPECT_EQ(_battle->getTowerOnPlace(2), gun.ptr());
    EXPECT_EQ(_battle->getTowerOnPlace(0), nullptr) << "only a tower counts";
    EXPECT_EQ(_battle->getTowerOnPlace(1), nullptr);
    EXPECT_EQ(_battle->getTowerOnPlace(7), nullptr);
}

TEST_F(Headless, TheFinishRecordIsKeptAndAWinSendsTheFinishedEventsOnce) {
    struct Case {
        int lives;
        bool won;
    };
    for (const Case c : {Case{12, true}, Case{0, false}}) {
        SCOPED_TRACE(c.lives);
        open(0);
        EXPECT_TRUE(_battle->isLevelFinishedAllowed());
        EXPECT_FALSE(_battle->getFinish());
        FinishLevelParams params;
        params[FinishLevelParams::kMoneyEarned] = 30;
        params[FinishLevelParams::kLivesLeft] = c.lives;
        params[FinishLevelParams::kLivesAtStart] = 20;
        params[FinishLevelParams::kStars] = c.won ? 2 : 0;
        _battle->onFinishGame(params);
        // The second report is the same as the first and must not send the finished events again,
        // hence the exact counts of 1 below.
        _battle->onFinishGame(params);
        ASSERT_TRUE(_battle->getFinish());
        EXPECT_EQ(_battle->getFinish()->values, params.values);
        const std::vector<std::string> sent = tutorials();
        // The loss, with no lives and no stars, sends neither event, although its record is kept
        // like that of the win.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "level_finished"), c.won ? 1 : 0);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "level_finished_0"), c.won ? 1 : 0);
    }
}

TEST_F(Headless, SpentMoneyAndPlayerDamageAreWrittenDownWithWhatTheReportNeeds) {
    open(0);
    _battle->createSubMoneyNode(70, Point(500, 480));
    // The damage goes through the board, which takes 3 from the 20 healths of the normal mode. The
    // battle writes down the 17 that remain, not the 3.
    _battle->getGameBoard().onPlayerDamaged(3);
    const auto spent = events(Kind::moneySpent);
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].value, 70);
    EXPECT_EQ(spent[0].position, Point(500, 480));
    const auto damaged = events(Kind::playerDamaged);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].value, 17) << "the lives after the damage";
    EXPECT_EQ(damaged[0].wave, -1) << "before the first wave";
}

} // namespace
} // namespace sw
