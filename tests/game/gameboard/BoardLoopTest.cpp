/*
 * Drives the board through battles at a fixed step and checks lives, money, achievements, stored
 * results and the calls its battle layer recorded. A typical test writes unit and level files,
 * calls load for a fresh layer and board, lets units update with startWaves, then puts units on by
 * hand and counts frames. Files have to be written before the load or the put that reads them.
 * Scores, user data, achievements and the wave generator are reached through shared objects rather
 * than through the board, so many checks compare with a value taken beforehand, and loops over
 * cases clear the board between loads.
 */
#include "BoardFixture.h"

#include "GameServices.h"
#include "game/Collection.h"
#include "game/LevelParams.h"
#include "game/WaveGenerator.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

// A quarter is exact in binary, so frame times add up without rounding: a death of 0.5 lasts two
// frames and one of 1.0 lasts four.
constexpr float kFrame = 0.25f;

int money(int id) {
    return ScoreCounter::shared().getMoney(id);
}

// An unknown achievement reads as -1, which sets it apart from one that is known but has no
// progress yet.
int progress(const std::string& achievement) {
    const Achievements::Info* info = Achievements::shared().info(achievement);
    return info ? info->progress : -1;
}

// A key that was never written reads as 0, the same as a stored zero. Where that difference
// matters, FinishWatcher reads with -1 as the default instead.
int stored(const std::string& key) {
    return UserData::shared().get<int>(key, 0);
}

Route lane(std::initializer_list<Point> points) {
    Route route;
    for (const Point& point : points) {
        route.push_back(RoutePoint(point));
    }
    return route;
}

// A battle with the board driven frame by frame at a fixed step, units put on it by hand.
class LoopTest : public BoardTest {
protected:
    // The base set-up runs first, then the achievements are written under short names, so that
    // progress("kills") reads the one fed by the kill_enemies event.
    void SetUp() override {
        BoardTest::SetUp();
        write("ini/my_myachievements.xml", R"(<achievements>
            <a name="kills" event="kill_enemies" value="1000"/>
            <a name="gold" event="collect_gold" value="100000"/>
            <a name="skips" event="skip_enemies" value="1000"/>
            <a name="failures" event="level_failed" value="1000"/>
          </achievements>)");
    }

    // A walker of that type; `transitions` is its machine's table, `death` its death's length.
    void writeWalker(const std::string& name, const std::string& type = "creep", int lifeCost = 0,
                     float death = 0.5f, const std::string& layer = "earth",
                     const std::string& transitions = R"(<sleep move="move"/><sleep die="death"/>
                         <move stop="stop"/><move move="move"/><move die="death"/>
                         <stop move="move"/><stop die="death"/><death stop="stop"/>)") const {
        // The default table lets a walker die from sleep, move or stop and leave death through
        // stop. Health is 10, and velocity 100 ends a lane of length 10 within one frame, while a
        // lane of 1000 outlasts the tests that use it.
        write("ini/units/" + name + ".xml",
              "<unit name=\"" + name + "\" unittype=\"" + type + "\" unitlayer=\"" + layer +
                  "\" health=\"10\" velocity=\"100\" lifecost=\"" + std::to_string(lifeCost) +
                  "\"><machine_unit><transitions>" + transitions +
                  "</transitions><params><state_death duration=\"" + std::to_string(death) +
                  "\"/></params></machine_unit></unit>");
    }

    // On the board, walking the route when it has one.
    Unit::Pointer put(const std::string& name, unsigned cost = 0, const Route& route = {}) {
        Unit::Pointer unit = Unit::create("ini/units/", name + ".xml");
        EXPECT_TRUE(unit) << name;
        unit->setCost(cost);
        // The route has to be set before move() starts the walk. An empty route skips both steps
        // and leaves the unit standing, so a test about walking an empty route can't use this
        // helper.
        if (!route.empty()) {
            unit->getMover().setRoute(route);
            unit->move();
        }
        board().addUnit(*unit);
        return unit;
    }

    // The first wave starts: from now on the units update.
    void startWaves() {
        // The board is told of the wave directly, without the wave generator, so no creeps come
        // from it and the test decides what stands on the board.
        WaveInfo first;
        first.index = 0;
        board().onStartWave(first);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            board().update(kFrame);
        }
    }

    // Looks through the active units and not the dying ones, so it turns false as soon as a death
    // begins, even though the unit may still be shown on the layer.
    bool onBoard(const Unit::Pointer& unit) {
        for (const Unit::Pointer& held : board().getUnits()) {
            if (held == unit) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> dyingNames() {
        std::vector<std::string> names;
        for (const Unit::Pointer& unit : board().getDying()) {
            names.push_back(unit->getName());
        }
        return names;
    }
};

// The 25 lives at the start are the level's 20 plus 5 from the base's levelhealth. A creep with
// life cost 2 leaves 23 and counts one skip. With life cost 0 the creep still leaves the board,
// but lives and skips stay as they were.
TEST_F(LoopTest, LivesTakenByArrivalsAndGivenByTheBase) {
    struct Case {
        const char* what;
        int lifeCost;
        int lives;
        int skips;
        size_t damageCalls;
    };
    for (const Case& c : std::vector<Case>{
             {"life cost 2: two lives and one skip", 2, 23, 1, 2},
             {"life cost 0: nothing", 0, 25, 0, 1},
         }) {
        writeWalker("runner" + std::to_string(c.lifeCost), "creep", c.lifeCost);
        // The base hears the lives after the change: "on_leveldamage_23" sets its radius.
        writeUnit(
            "keep", "base", {"levelhealth:5"},
            R"(<events><list name="on_leveldamage_23"><setproperty property="radius" value="23"/></list></events>)");
        writeLevel(0, R"(<level healths="20"><units><u name="keep"/></units></level>)");
        load(0);
        // Taken after the load and before the arrival, so skips counted in an earlier case don't
        // enter this one.
        const int skipsBefore = progress("skips");
        ASSERT_EQ(money(currency::kLives), 25) << c.what;
        startWaves();
        Unit::Pointer creep =
            put("runner" + std::to_string(c.lifeCost), 0, lane({Point(0, 0), Point(10, 0)}));
        // The lane is finished in the first frame. The other two would reveal an arrival that was
        // charged or removed twice.
        frames(3);
        EXPECT_FALSE(onBoard(creep)) << c.what;
        EXPECT_EQ(money(currency::kLives), c.lives) << c.what;
        EXPECT_EQ(progress("skips") - skipsBefore, c.skips) << c.what;
        // One call is recorded even when the arrival costs nothing, so the count is 1 for life
        // cost 0 and the loss of lives adds the second.
        EXPECT_EQ(_host->callsStartingWith("onPlayerDamaged").size(), c.damageCalls) << c.what;
        EXPECT_EQ(_host->callsStartingWith("removeObject runner").size(), 1u) << c.what;
        // The base listens for exactly 23 lives, so its radius stays 0 in the case that ends with
        // 25.
        EXPECT_FLOAT_EQ(board().getBase()->getRadius(), c.lifeCost == 2 ? 23.f : 0.f) << c.what;
        EXPECT_TRUE(board().getDying().empty()) << c.what;
        board().clear();
    }
}

// Every type pays its cost, but of the five only the creep raises the kills. One board serves all
// the cases, so the earned total grows by 15 each time, from 15 to 75, while achievements and
// level money are compared with values read just before the death.
TEST_F(LoopTest, AKillPaysItsCostAndOnlyAttackersCountAsKills) {
    struct Case {
        const char* type;
        int kills;
    };
    writeLevel(0, "<level/>");
    load(0);
    startWaves();
    int earned = 0;
    for (const Case& c :
         std::vector<Case>{{"creep", 1}, {"tower", 0}, {"hero", 0}, {"other", 0}, {"desant", 0}}) {
        writeWalker(std::string("victim_") + c.type, c.type);
        // Same type as the victim but left healthy. It shows that the death takes away the one
        // unit whose health ran out and not others built from the same file.
        Unit::Pointer shooter = put(std::string("victim_") + c.type);
        Unit::Pointer victim = put(std::string("victim_") + c.type, 15);
        const int kills = progress("kills");
        const int gold = progress("gold");
        const int level = money(currency::kLevelMoney);
        // Setting the health does not book the death by itself; the next update finds the unit at
        // zero, pays for it and takes it off the units.
        victim->setCurrentHealth(0);
        frames(1);
        earned += 15;
        EXPECT_EQ(progress("kills") - kills, c.kills) << c.type;
        EXPECT_EQ(progress("gold") - gold, 15) << c.type;
        EXPECT_EQ(money(currency::kLevelMoney) - level, 15) << c.type;
        EXPECT_EQ(board().getFinishParams()[FinishLevelParams::kMoneyEarned], earned) << c.type;
        EXPECT_FALSE(onBoard(victim)) << c.type;
        EXPECT_TRUE(onBoard(shooter)) << c.type;
    }
    // One call for each of the five victims, so no death was reported twice over the later frames
    // of the shared board.
    EXPECT_EQ(_host->callsStartingWith("onDeathUnit").size(), 5u);
}

// A death has two stages. The first frame moves the unit from the active list to the dying one and
// puts its machine in death, while it stays on the layer. Two more frames use up the 0.5 of the
// death, and then it leaves the dying list and its parent.
TEST_F(LoopTest, ADeathEndsAndTheUnitLeaves) {
    writeWalker("fader", "creep", 0, 0.5f);
    writeLevel(0, "<level/>");
    load(0);
    startWaves();
    Unit::Pointer creep = put("fader", 3, lane({Point(0, 0), Point(1000, 0)}));
    creep->setCurrentHealth(0);
    frames(1);
    EXPECT_EQ(dyingNames(), (std::vector<std::string>{"fader"}));
    EXPECT_EQ(creep->getCurrentStateId(), MachineUnit::state_death);
    // Still a child of the objects node, so the death can be seen while it plays; it is detached
    // when the death ends.
    EXPECT_EQ(creep->getParent(), _host->getObjects());
    frames(2);
    EXPECT_TRUE(board().getDying().empty());
    EXPECT_EQ(creep->getParent(), nullptr);
    EXPECT_EQ(_host->callsStartingWith("removeObject"), (std::vector<std::string>{"removeObject fader"}));
}

// Raiders may wreck towers: the tower crumbles, leaves the board and the map, and its place
// comes back free to build on. The player is paid nothing and no kill or score is booked.
TEST_F(LoopTest, AWreckedTowerCrumblesAndGivesItsPlaceBack) {
    write("ini/units/wreck_tower.xml", R"(<unit name="wreck_tower" unittype="tower" health="100"
        radius="200" maxtargets="1">
        <machine_unit><transitions><sleep die="death"/><death stop="sleep"/></transitions>
          <params><state_death duration="0.5"/></params></machine_unit></unit>)");
    write("ini/units/wreck_stomper.xml", R"(<unit name="wreck_stomper" unittype="creep" health="10"
        radius="120"><effects><positive damage="60"/></effects></unit>)");
    writeLevel(0, "<level/>");
    load(0);
    startWaves();
    // The tower's machine has no move or stop: it goes from sleep to death and back to sleep, so
    // the end of its death is a different transition from a walker's.
    Unit::Pointer tower = put("wreck_tower");
    tower->setPosition(Point(300, 400));
    // A rate other than 1 is set so that the freed place can be seen to carry it over: the
    // recorded call has 1.5 next to the position 300,400.
    tower->setRadiusRate(1.5f);
    Unit::Pointer stomper = put("wreck_stomper");
    // The two stand 60 apart, inside the tower's radius of 200 and the stomper's of 120, so each
    // can reach the other.
    stomper->setPosition(Point(300, 340));
    const int kills = progress("kills");
    const int level = money(currency::kLevelMoney);
    // Drops the calls made while loading and placing, so the lists compared below hold what
    // happens from here on.
    _host->calls.clear();
    frames(1);
    // The tower aims at the stomper, which keeps the tower as its last damager once hit.
    ASSERT_EQ(tower->get_targets(), Unit::Targets{stomper});

    // Each hit takes 60: the tower goes from 100 to 40, and the second hit brings it below zero.
    // The death itself waits for the next update.
    board().applyDamageBySector(*stomper);
    EXPECT_FLOAT_EQ(tower->getCurrentHealth(), 40.f);
    board().applyDamageBySector(*stomper);
    EXPECT_FLOAT_EQ(board().getLevelScores(), 0.f);
    frames(1);
    // It crumbles first; its place stays taken until the wreck is gone.
    EXPECT_FALSE(onBoard(tower));
    EXPECT_EQ(dyingNames(), (std::vector<std::string>{"wreck_tower"}));
    EXPECT_EQ(tower->getCurrentStateId(), MachineUnit::state_death);
    EXPECT_TRUE(_host->callsStartingWith("addTowerPlace").empty());
    // The death needs two frames. The third shows that the place is given back once and not again
    // on a later frame.
    frames(3);
    EXPECT_TRUE(board().getDying().empty());
    EXPECT_EQ(tower->getParent(), nullptr);
    // Gone from the board, it lets go of its targets and of the stomper that wrecked it (which
    // keeps the tower as its own last damager): either pair would keep each other alive.
    EXPECT_TRUE(tower->get_targets().empty());
    EXPECT_EQ(tower->getLastDamager(), nullptr);
    EXPECT_EQ(_host->callsStartingWith("addTowerPlace"),
              (std::vector<std::string>{"addTowerPlace 300,400 active 1.5 []"}));
    EXPECT_EQ(_host->callsStartingWith("removeObject"),
              (std::vector<std::string>{"removeObject wreck_tower"}));
    EXPECT_EQ(progress("kills"), kills);
    EXPECT_EQ(money(currency::kLevelMoney), level);
    EXPECT_FLOAT_EQ(board().getLevelScores(), 0.f);
    EXPECT_TRUE(onBoard(stomper));
}

// The middle one of three equal walkers dies and is healed. Its place among them matters: it
// starts at index 1 and returns at index 2, which shows that it is appended and not put back where
// it was.
TEST_F(LoopTest, AUnitHealedDuringItsDeathReturns) {
    writeWalker("healed", "creep", 0, 1.0f);
    writeLevel(0, "<level/>");
    load(0);
    startWaves();
    Unit::Pointer first = put("healed", 0, lane({Point(0, 0), Point(1000, 0)}));
    Unit::Pointer creep = put("healed", 0, lane({Point(0, 0), Point(1000, 0)}));
    Unit::Pointer last = put("healed", 0, lane({Point(0, 0), Point(1000, 0)}));
    creep->setCurrentHealth(0);
    frames(1);
    ASSERT_EQ(board().getDying().size(), 1u);
    // Any health above zero is enough to call the death off, and it needn't be the full 10. The
    // change takes effect in the next update, well before the four frames of the death are over.
    creep->setCurrentHealth(5);
    frames(1);
    EXPECT_TRUE(board().getDying().empty());
    EXPECT_EQ(_host->callsStartingWith("onDeathCanceled"),
              (std::vector<std::string>{"onDeathCanceled healed"}));
    // Back at the end of the units; the end of the death it left is no longer its own.
    ASSERT_EQ(board().getUnits().size(), 3u);
    EXPECT_EQ(board().getUnits()[2], creep);
    // Twice the length of the cancelled death, so an end still scheduled from it would have fired
    // by now and removed the unit.
    frames(8);
    EXPECT_TRUE(onBoard(creep));
    EXPECT_EQ(creep->getParent(), _host->getObjects());
    EXPECT_TRUE(_host->callsStartingWith("removeObject").empty());
}

// A unit whose own content starts its death ("die" pushed by its events) is left to finish it,
// and its machine declares no way back into death from "stop".
TEST_F(LoopTest, ADeathTheUnitStartedItselfRunsToItsEnd) {
    // A death of zero length is included because it has to pass through the same steps as a long
    // one: reported, paid and removed once each.
    for (float length : {0.f, 0.5f, 1.0f}) {
        const std::string name = "ender" + std::to_string(int(length * 10));
        writeWalker(name, "other", 0, length, "earth", R"(<sleep die="death"/><death stop="stop"/>)");
        writeLevel(0, "<level/>");
        load(0);
        startWaves();
        Unit::Pointer unit = put(name, 4);
        frames(1);
        // Health is still 10 here, so the board can't learn of this death from the health and has
        // to notice the state of the machine.
        unit->die();
        ASSERT_EQ(unit->getCurrentStateId(), MachineUnit::state_death) << length;
        // One frame for the board to take up the death, then its length in frames: 1 for 0, 3 for
        // 0.5 and 5 for 1.0.
        frames(1 + int(length / kFrame));
        EXPECT_FALSE(onBoard(unit)) << length;
        EXPECT_TRUE(board().getDying().empty()) << length;
        EXPECT_EQ(unit->getParent(), nullptr) << length;
        EXPECT_EQ(_host->callsStartingWith("onDeathUnit"), (std::vector<std::string>{"onDeathUnit " + name}))
            << length;
        EXPECT_EQ(_host->callsStartingWith("removeObject"),
                  (std::vector<std::string>{"removeObject " + name}))
            << length;
        // The cost of 4 is paid as for a kill, although nothing damaged the unit.
        EXPECT_EQ(board().getFinishParams()[FinishLevelParams::kMoneyEarned], 4) << length;
        board().clear();
    }
}

TEST_F(LoopTest, ACreepWithAnEmptyRouteArrivesOnce) {
    writeWalker("stray", "creep", 2);
    writeLevel(0, R"(<level healths="20"/>)");
    load(0);
    startWaves();
    // Built by hand because put() neither sets an empty route nor starts the walk.
    Unit::Pointer creep = Unit::create("ini/units/", "stray.xml");
    creep->getMover().setRoute(Route());
    creep->move();
    board().addUnit(*creep);
    // Several frames for an arrival that needs none of them: the lives fall from 20 to 18 once,
    // not by 2 on every frame.
    frames(4);
    EXPECT_FALSE(onBoard(creep));
    EXPECT_EQ(money(currency::kLives), 18);
    EXPECT_EQ(_host->callsStartingWith("removeObject"), (std::vector<std::string>{"removeObject stray"}));
}

// Each threshold that the lives reach sets the star count to its own number, in order from star1
// to star3. With 17 left against 10, 15 and 20 the second is the last reached, giving 2. With 22
// against 10, 25 and 20 the second fails but the third passes, giving 3.
TEST_F(LoopTest, StarsFromTheLivesLeft) {
    struct Case {
        const char* what;
        const char* thresholds;
        int lives;
        int stars;
        int crystals; // twice the level list's award for those stars
    };
    const std::vector<Case> cases{
        {"10, 15, 20 with 17 left", R"(star1="10" star2="15" star3="20")", 17, 2, 4},
        {"10, 25, 20 with 22 left: the last test wins", R"(star1="10" star2="25" star3="20")", 22, 3, 6},
        {"a win below every threshold", R"(star1="10" star2="15" star3="20")", 5, 0, 0},
        {"a loss with the thresholds left out", "", 0, 0, 0},
        {"a loss below zero", R"(star1="1" star2="1" star3="1")", -3, 0, 0},
    };
    for (const Case& c : cases) {
        const int level = 0;
        const std::string index = "0";
        writeLevel(level, std::string("<level><normal healths=\"30\" ") + c.thresholds + "/></level>");
        load(level);
        const int crystals = money(currency::kCrystals);
        const int stars = money(currency::kStars);
        const int failures = progress("failures");
        // Set after the load, which filled the lives from the level. That is why the lives at the
        // start stay 30 in the result whatever number is left.
        ScoreCounter::shared().setMoney(currency::kLives, c.lives, false);
        // Called directly, without running frames, so the result depends on the lives just set and
        // on nothing that happened in a battle.
        board().onFinishGame();
        const FinishLevelParams& finish = board().getFinishParams();
        EXPECT_EQ(finish[FinishLevelParams::kStars], c.stars) << c.what;
        EXPECT_EQ(finish[FinishLevelParams::kLivesLeft], c.lives) << c.what;
        EXPECT_EQ(finish[FinishLevelParams::kLivesAtStart], 30) << c.what;
        EXPECT_EQ(money(currency::kCrystals) - crystals, c.crystals) << c.what;
        EXPECT_EQ(money(currency::kStars) - stars, c.stars) << c.what;
        EXPECT_EQ(stored("levelstars_" + index), c.stars) << c.what;
        // The record is kept per level and mode; mode 0 is the normal one, and its value here is
        // the number of stars.
        EXPECT_EQ(stored("level_" + index + "mode_0scores_"), c.stars) << c.what;
        EXPECT_EQ(Collection::shared().results().at(level), c.stars) << c.what;
        // Winning depends on having a life left and not on the stars: 5 lives below every
        // threshold is a win with no stars, and 0 or -3 is a loss.
        const bool won = c.lives >= 1;
        // A win stores 2 and a loss 1, so the 0 of a missing key can't pass for either.
        EXPECT_EQ(stored("lastgameresult"), won ? 2 : 1) << c.what;
        EXPECT_EQ(UserData::shared().level_isComplite(level), won) << c.what;
        EXPECT_EQ(progress("failures") - failures, won ? 0 : 1) << c.what;
        board().clear();
        // Every case meets a player without results.
        UserData::shared().clear();
    }
}

// The battle layer that notes what the store held when it was handed the result.
class FinishWatcher : public RecordingBattleHost {
public:
    // The base records the call first, then the shared stores are copied at this very moment.
    // Reading them after the loop would show the final values and say nothing about the order of
    // the writes.
    void onFinishGame(const FinishLevelParams& params) override {
        RecordingBattleHost::onFinishGame(params);
        collectionHeld = Collection::shared().results().count(0) == 1;
        resultHeld = UserData::shared().get<int>("lastgameresult", 0);
        crystalsThen = ScoreCounter::shared().getMoney(currency::kCrystals);
        // The default of -1 tells a record not yet written from the 0 that is stored later.
        recordThen = UserData::shared().get<int>("levelsscores0", -1);
    }
    bool collectionHeld = false;
    int resultHeld = 0;
    int crystalsThen = 0;
    // Starts at 0 and not at -1, so the check for -1 fails if the layer never hears of the result.
    int recordThen = 0;
};

TEST_F(LoopTest, TheFinishIsWrittenOnceWhileTheLoopGoesOn) {
    writeLevel(0, R"(<level><normal healths="20" star1="5" star2="10" star3="30"/>
        <waves><wave name="runner" count="1" healthrate="1" score="5" delay="1"/></waves></level>)");
    // load() would create a plain recording layer, so its steps are repeated here with the
    // watcher: the old layer goes, the new one is built and the level is loaded through it.
    _host.reset();
    auto watcher = std::make_unique<FinishWatcher>();
    // The reference is taken before ownership moves to _host, and it stays valid for as long as
    // _host keeps this layer.
    FinishWatcher& host = *watcher;
    _host = std::move(watcher);
    board().loadLevel(0, GameMode::normal);
    GameServices::reset();
    const int crystals = money(currency::kCrystals);
    // The first wave is announced and waits for the player.
    frames(4);
    EXPECT_FALSE(board().isGameStarted());
    EXPECT_FALSE(WaveGenerator::shared().isRunning());
    EXPECT_EQ(_host->callsStartingWith("onStartGame").size(), 1u);
    // Stands in for the player's go-ahead: the generator stayed stopped after announcing the wave
    // and does not go on by itself.
    WaveGenerator::shared().resume();
    frames(40);
    EXPECT_TRUE(board().isGameStarted());
    EXPECT_TRUE(board().getIsGameFinished());
    // The loop kept asking and finishing, the results went out once.
    EXPECT_GT(_host->callsStartingWith("isLevelFinishedAllowed").size(), 10u);
    // The last three numbers are the lives left, the lives at the start and the stars: 20 lives
    // reach the thresholds 5 and 10 but not 30, which makes 2 stars.
    EXPECT_EQ(_host->callsStartingWith("onFinishGame"),
              (std::vector<std::string>{"onFinishGame 0 0 0 20 20 2"}));
    EXPECT_EQ(money(currency::kCrystals) - crystals, 4);
    EXPECT_EQ(money(currency::kStars), 2);
    EXPECT_EQ(UserData::shared().get_str("level_0complite_"), "complite_yes");
    EXPECT_EQ(stored("level_passed"), 1);
    EXPECT_EQ(stored("level_0mode_0scores_"), 2);
    EXPECT_EQ(stored("level_0mode_0replaybw_"), 1);
    EXPECT_EQ(stored("levelstars_0"), 2);
    EXPECT_EQ(stored("lastgameresult"), 2);
    EXPECT_EQ(stored("levelsscores0"), 0);
    EXPECT_EQ(stored("totalscores"), 0);
    // An optional holding 0 differs from an empty one: a score was submitted, and it was zero.
    EXPECT_EQ(GameServices::bestScore(""), std::optional<std::int64_t>(0));
    EXPECT_TRUE(_log.contains("leaderboard []: score 0"));
    // The order: progress and the difficulty's record before the layer hears of the result,
    // the award and the score record after.
    EXPECT_TRUE(host.collectionHeld);
    EXPECT_EQ(host.resultHeld, 2);
    EXPECT_EQ(host.crystalsThen, crystals);
    EXPECT_EQ(host.recordThen, -1);
}

// With the waves reported done and no creep around, the layer's consent is all that is missing.
// Refusing it delays the finish without losing it, and the first frame after consent ends the
// battle.
TEST_F(LoopTest, TheFinishWaitsForTheBattleLayer) {
    writeLevel(0, R"(<level healths="20"/>)");
    load(0);
    startWaves();
    board().onFinishWaves();
    _host->finishAllowed = false;
    frames(3);
    EXPECT_FALSE(board().getIsGameFinished());
    _host->finishAllowed = true;
    frames(1);
    EXPECT_TRUE(board().getIsGameFinished());
}

// A wave counts when its index is at least half the number of waves, rounded down. Of 10 waves,
// indices 5 to 9 count, which is 5; of 3 waves, indices 1 and 2 count; a single wave has 0 as its
// half and counts itself.
TEST_F(LoopTest, TheReplayCounterGrowsForTheLaterHalfOfTheWaves) {
    struct Case {
        int waves;
        GameMode mode;
        int counted;
    };
    for (const Case& c : std::vector<Case>{{10, GameMode::normal, 5},
                                           {3, GameMode::normal, 2},
                                           {1, GameMode::hard, 1},
                                           {4, GameMode::hard, 2}}) {
        std::string waves;
        for (int i = 0; i < c.waves; ++i) {
            waves += R"(<wave name="runner" count="1" healthrate="1" score="5" delay="1"/>)";
        }
        // Both lists get the same length, so the number of waves is the same whichever mode the
        // level is loaded in.
        writeLevel(0, "<level><waves>" + waves + "</waves><waves_hard>" + waves + "</waves_hard></level>");
        load(0, c.mode);
        // The key contains the mode as a number, so normal and hard games are counted separately.
        const std::string key = "level_0mode_" + std::to_string(int(c.mode)) + "replay_";
        const int before = stored(key);
        std::vector<int> counted;
        for (int i = 0; i < c.waves; ++i) {
            WaveInfo wave;
            wave.index = i;
            const int then = stored(key);
            board().onStartWave(wave);
            // Noting which waves moved the counter, and not just the total, lets the checks below
            // pin the first counted wave to the half and the last to the final wave.
            if (stored(key) != then) {
                counted.push_back(i);
            }
        }
        EXPECT_EQ(stored(key) - before, c.counted) << c.waves;
        ASSERT_FALSE(counted.empty()) << c.waves;
        EXPECT_EQ(counted.front(), c.waves / 2) << c.waves;
        EXPECT_EQ(counted.back(), c.waves - 1) << c.waves;
        EXPECT_EQ(_host->callsStartingWith("onStartWave").size(), size_t(c.waves));
        board().clear();
    }
}

// The end needs both the report that all waves are out and no living creep. Whichever comes last
// decides the frame, so the two cases give them in opposite order.
TEST_F(LoopTest, WhenTheBattleEnds) {
    struct Case {
        const char* what;
        bool wavesReportedFirst;
        int frameOfEnd; // counted from the frame the last creep dies in
    };
    for (const Case& c : std::vector<Case>{
             {"all waves reported before the last creep dies: the same frame", true, 0},
             {"reported after it: the frame after", false, 1},
         }) {
        writeWalker("last");
        writeLevel(0, R"(<level healths="20"/>)");
        load(0);
        startWaves();
        board().onFinishWave();
        if (c.wavesReportedFirst) {
            board().onFinishWaves();
        }
        Unit::Pointer creep = put("last", 0, lane({Point(0, 0), Point(1000, 0)}));
        // A frame with the creep alive: even with all the waves reported, the battle must not end
        // yet.
        frames(1);
        ASSERT_FALSE(board().getIsGameFinished()) << c.what;
        creep->setCurrentHealth(0);
        frames(1);
        // The creep has just begun a death of 0.5, so an end in this frame also shows that the
        // death needn't be over.
        EXPECT_EQ(board().getIsGameFinished(), c.frameOfEnd == 0) << c.what;
        if (!c.wavesReportedFirst) {
            // The generator's report comes at the start of the next frame.
            board().onFinishWaves();
            frames(1);
            EXPECT_TRUE(board().getIsGameFinished()) << c.what;
        }
        board().clear();
    }
}

// The creep's death lasts 5, or 20 frames, and the latecomer is due only after a delay of 100, so
// both are still unresolved in the frame that ends the battle. A living creep does hold the end,
// as the first frame shows.
TEST_F(LoopTest, PendingUnitsAndDyingCreepsDoNotHoldTheEnd) {
    writeWalker("slowdeath", "creep", 0, 5.0f);
    write("ini/units/latecomer.xml", R"(<unit name="latecomer" unittype="creep"/>)");
    writeLevel(0, R"(<level healths="20"><units><u name="latecomer" delay="100"/></units></level>)");
    load(0);
    startWaves();
    Unit::Pointer creep = put("slowdeath", 0, lane({Point(0, 0), Point(1000, 0)}));
    board().onFinishWave();
    board().onFinishWaves();
    frames(1);
    EXPECT_FALSE(board().checkWaveFinished());
    EXPECT_FALSE(board().getIsGameFinished());
    creep->setCurrentHealth(0);
    frames(1);
    EXPECT_EQ(board().getDying().size(), 1u);
    EXPECT_EQ(board().getPendingUnits().size(), 1u);
    EXPECT_TRUE(board().getIsGameFinished());
    EXPECT_FALSE(_host->callsStartingWith("onWaveFinished").empty());
}

// One arrival takes all 5 lives, and the battle ends in that same frame without any report that
// the waves are done and with another creep still walking.
TEST_F(LoopTest, ALostBattleEndsAtOnceAndEarnsNothing) {
    writeWalker("raider", "creep", 5);
    writeLevel(0, R"(<level healths="5"/>)");
    load(0);
    startWaves();
    const int crystals = money(currency::kCrystals);
    put("raider", 0, lane({Point(0, 0), Point(10, 0)}));
    // Has a lane too long to finish, so it is still moving when the battle is lost and can show
    // that its machine was stopped.
    Unit::Pointer still = put("raider", 0, lane({Point(0, 0), Point(1000, 0)}));
    frames(1);
    EXPECT_TRUE(board().getIsGameFinished());
    EXPECT_EQ(_host->callsStartingWith("onFinishGame"),
              (std::vector<std::string>{"onFinishGame 0 0 0 0 5 0"}));
    EXPECT_EQ(money(currency::kCrystals), crystals);
    EXPECT_EQ(stored("lastgameresult"), 1);
    EXPECT_EQ(progress("failures"), 1);
    // The machines of the units left were stopped.
    EXPECT_EQ(still->getCurrentStateId(), MachineUnit::state_stop);
}

// The layers of the routes and creeps of one level: route 0 earth, route 1 sky, route 2 earth.
class WaveIconTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        // The waves name a creep as "earthling", while its file carries the my_my prefix. A sea
        // creep is written although the level has no sea route, which is the case where no fitting
        // route can be found.
        for (const char* layer : {"earth", "sky", "sea"}) {
            write(std::string("ini/units/my_my") + layer + "ling.xml",
                  std::string("<unit name=\"x\" unittype=\"creep\" unitlayer=\"") + layer + "\"/>");
        }
        // Each route begins at a different x, 1, 2 and 3 for routes 0, 1 and 2, so the position in
        // a recorded call tells which route was chosen.
        writeLevel(0, R"(<level><routes>
            <r name="0" type="earth"><main><p x="1" y="0"/></main></r>
            <r name="1" type="sky"><main><p x="2" y="0"/></main></r>
            <r name="2" type="earth"><main><p x="3" y="0"/></main></r>
          </routes></level>)");
        load(0);
    }

    // A wave of one creep: every list holds one entry, and the entries at the same position
    // describe the same creep.
    WaveInfo wave(int index, const std::string& creep, unsigned routeIndex, UnitLayer type) {
        WaveInfo made;
        made.index = index;
        made.creeps = {creep};
        made.delays = {1};
        made.scores = {1};
        made.lanes = {RouteSubType::main};
        made.routeIndices = {routeIndex};
        made.healthRates = {1};
        made.type = type;
        return made;
    }
};

// The full list of calls is compared, so their order counts too: the game starts first, then the
// routes of the wave's layer are marked, then the icon is made. Both earth routes get markers, but
// the icon stands on the one the creep takes, [3,0] for index 2.
TEST_F(WaveIconTest, TheIconStandsOnTheFirstCreepsRoute) {
    struct Case {
        const char* what;
        int index;
        const char* creep;
        unsigned routeIndex;
        UnitLayer type;
        std::vector<std::string> calls;
    };
    for (const Case& c : std::vector<Case>{
             {"the first wave starts the game; earth routes marked",
              0,
              "earthling",
              2,
              UnitLayer::earth,
              {"onStartGame", "createRoutesMarkers earth 1,0", "createRoutesMarkers earth 3,0",
               "createIconForWave 0 earth 7 [3,0]"}},
             {"a later wave; the sky route marked",
              3,
              "skyling",
              1,
              UnitLayer::sky,
              {"createRoutesMarkers sky 2,0", "createIconForWave 3 sky 7 [2,0]"}},
             {"no route of the sea: the icon on route 0",
              4,
              "sealing",
              0,
              UnitLayer::sea,
              {"createIconForWave 4 earth 7 [1,0]"}},
         }) {
        _host->calls.clear();
        _log.clear();
        // The generator is set running before each announcement, so finding it stopped afterwards
        // proves that the announcement paused it.
        WaveGenerator::shared().resume();
        board().onPredelayWave(wave(c.index, c.creep, c.routeIndex, c.type), 7);
        EXPECT_EQ(_host->calls, c.calls) << c.what;
        EXPECT_FALSE(WaveGenerator::shared().isRunning()) << c.what;
        // A layer without any route is logged as one content error, yet the icon is still created,
        // so the player can start the wave.
        EXPECT_EQ(contentErrors().size(), c.type == UnitLayer::sea ? 1u : 0u) << c.what;
    }
}

// A sky creep sent along route 0, an earth route: it walks the sky route, and so does its icon.
TEST_F(WaveIconTest, AWaveWhoseRouteIndexNamesAnotherLayerStillGetsItsIcon) {
    // Makes sure that a sky route is found for index 0; without one, the icon at [2,0] would not
    // be a fair expectation.
    ASSERT_FALSE(board().getRandomRoute(UnitLayer::sky, 0, RouteSubType::main).empty());
    // Index 0 names a route of another layer and 5 names none at all. Both end on the level's
    // single sky route and log one error each.
    for (unsigned routeIndex : {0u, 5u}) {
        _host->calls.clear();
        _log.clear();
        // The wave's own type is left as any, so the "sky" in the recorded call has to come from
        // the creep or its route.
        board().onPredelayWave(wave(2, "skyling", routeIndex, UnitLayer::any), 0);
        EXPECT_EQ(_host->callsStartingWith("createIconForWave"),
                  (std::vector<std::string>{"createIconForWave 2 sky 0 [2,0]"}))
            << routeIndex;
        EXPECT_EQ(contentErrors().size(), 1u) << routeIndex;
    }
    // An earth creep on index 1 (the sky route) takes the second earth route: 1 modulo 2.
    _host->calls.clear();
    board().onPredelayWave(wave(2, "earthling", 1, UnitLayer::any), 0);
    EXPECT_EQ(_host->callsStartingWith("createIconForWave"),
              (std::vector<std::string>{"createIconForWave 2 earth 0 [3,0]"}));
}

// The board is cleared in its busiest state, with one creep dying, one walking and both wave
// reports given, so that each of these has something to be reset.
TEST_F(LoopTest, ClearLeavesANewBoard) {
    writeWalker("cleared", "creep", 0, 5.0f);
    writeLevel(0, R"(<level healths="20"/>)");
    load(0);
    startWaves();
    Unit::Pointer dying = put("cleared", 0, lane({Point(0, 0), Point(1000, 0)}));
    Unit::Pointer walking = put("cleared", 0, lane({Point(0, 0), Point(1000, 0)}));
    dying->setCurrentHealth(0);
    frames(1);
    board().onFinishWave();
    board().onFinishWaves();
    ASSERT_EQ(board().getDying().size(), 1u);
    board().clear();
    EXPECT_TRUE(board().getDying().empty());
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_FALSE(board().isGameStarted());
    EXPECT_FALSE(board().getIsGameFinished());
    EXPECT_FALSE(board().checkWaveFinished());
    // The finish values are back to zero as well, so a later battle on this board doesn't start
    // from old earnings or stars.
    EXPECT_EQ(board().getFinishParams().values, (std::array<int, 6>{}));
    // Discarded units hold nothing and rest in "sleep".
    EXPECT_EQ(dying->getCurrentStateId(), MachineUnit::state_sleep);
    EXPECT_EQ(walking->getCurrentStateId(), MachineUnit::state_sleep);
    // Running on after the clear shows that the earlier reports are forgotten: the empty board
    // doesn't finish by itself.
    frames(2);
    EXPECT_FALSE(board().getIsGameFinished());
}

} // namespace
} // namespace sw::test

namespace sw::test {
namespace {

TEST_F(LoopTest, TheRunningBattlesBoardFeedsOnTheWaves) {
    writeLevel(0, "<level/>");
    load(0);
    // Loading made this board the current client. The comparison has to come before the reset,
    // since board() reads through _host.
    EXPECT_EQ(WaveGeneratorClient::current(), &board());
    _host.reset();
    // The pointer is taken back when the battle goes, so the generator isn't left with a board
    // that no longer exists.
    EXPECT_EQ(WaveGeneratorClient::current(), nullptr);
}

// The level catalogue asks the running battle for its mode: a hard win counts the hard stars,
// and once the battle is gone every level reads as normal again.
TEST_F(LoopTest, AHardWinIsCountedAsHard) {
    // The thresholds stand in the hard node: 20 lives reach 1 but neither 50, so the win is worth
    // one star.
    writeLevel(0, R"(<level><hard healths="20" star1="1" star2="50" star3="50"/></level>)");
    load(0, GameMode::hard);
    EXPECT_TRUE(LevelParams::shared().isHard());
    board().onFinishGame();
    EXPECT_EQ(board().getFinishParams()[FinishLevelParams::kStars], 1);
    EXPECT_EQ(stored("level_0mode_1scores_"), 1);
    // The record of the normal mode stays untouched by a hard win.
    EXPECT_EQ(stored("level_0mode_0scores_"), 0);
    // Hard mode is worth three stars beyond its own count (none in this level list).
    EXPECT_EQ(money(currency::kStars), 3);
    _host.reset();
    EXPECT_FALSE(LevelParams::shared().isHard());
}

} // namespace
} // namespace sw::test
