/*
 * Builds units from XML descriptions and drives them with events, hits and update steps. The
 * outcome is read from the unit's state, from the marks its event lists leave in order, and from
 * the calls the recording host received. UnitModel uses an empty catalogue so that the description
 * alone sets the values, while UnitCatalogue supplies a filled one before its units are built.
 * UnitFacing covers direction, shots and drawing depth, and UnitSounds counts loop starts and
 * stops on a recording audio backend.
 */
#include "UnitFixture.h"

#include "AudioEngine.h"
#include "loadxml/xmlLoader.h"
#include "nodes/Sprite.h"
#include "support/UnitEquipment.h"
#include "system/AudioPlayer.h"
#include "system/Random.h"
#include "system/RecordingAudioBackend.h"

#include <gtest/gtest.h>
#include <limits>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sw::test {
namespace {

// With no rows to find, no catalogue value can replace what a description says.
constexpr char kEmptyDatabase[] = "<database/>";

class UnitModel : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        write("ini/my_mydatabase.xml", kEmptyDatabase);
    }
    // A unit that only deals its "positive" damage.
    MarkingUnit::Pointer damager(const std::string& positive, const std::string& name = "shooter") {
        return unit("my_my" + name + ".xml",
                    "<unit name=\"" + name + "\"><effects><positive " + positive + "/></effects></unit>");
    }
    // The name also picks the file, so units with different descriptions in one test take
    // different names. No unittype is set here, which makes the unit UnitType::other unless the
    // attributes give one. The three frag lists let a test see which frag level ran.
    MarkingUnit::Pointer creep(const std::string& attributes, const std::string& name = "target") {
        return unit("my_my" + name + ".xml", "<unit name=\"" + name + "\" " + attributes + ">" +
                                                 marking({"fraglevel_1", "fraglevel_2", "fraglevel_3"}) +
                                                 "</unit>");
    }
};

TEST_F(UnitModel, RootAttributesAndChildElements) {
    // The macro has to be set before the description is read, because sound_onmove refers to it as
    // ##step## and is resolved while loading.
    xmlLoader::macros::set("step", "sounds/step.ogg");
    auto gun =
        unit("my_mygun.xml", R"(<unit name="gun" unittype="tower" radius="120" health="40" velocity="50"
        effect_on_shoot="spark" level="2" maxlevel="3" damagebysector="yes" sectorangle="30" maxtargets="2"
        unitlayer="" sound_onmove="##step##" lifecost="3" allowtargets="earth,sky" bullet="ini/b.xml"
        bullet_params="90,45,3x4" additionalZorder="7" pairunitname="twin" fsm.state_move.alwaysmove="yes">
        <effects><positive damage="8"/></effects>
        <mover><params><allowangles value="0,180"/><thresold value="90"/></params></mover>
        <extraproperties fire_scale="2"/>
        <skills><medic/></skills>
        <machine_unit><params><state_readyfire delay="0.5"/></params></machine_unit>
        </unit>)");
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->getName(), "gun");
    EXPECT_EQ(gun->getRadius(), 120.f);
    EXPECT_EQ(gun->getDefaultHealth(), 40.f);
    EXPECT_EQ(gun->getHealth(), 40.f);
    EXPECT_EQ(gun->getCurrentHealth(), 40.f);
    EXPECT_EQ(gun->getMover().getVelocity(), 50.f);
    EXPECT_EQ(gun->getMover().getDefaultVelocity(), 50.f);
    EXPECT_EQ(gun->getType(), UnitType::tower);
    EXPECT_EQ(gun->getEffectOnShoot(), "spark");
    EXPECT_EQ(gun->getLevel(), 2);
    EXPECT_EQ(gun->getMaxLevel(), 3);
    EXPECT_TRUE(gun->getDamageBySector());
    EXPECT_EQ(gun->getDamageBySectorAngle(), 30.f);
    EXPECT_EQ(gun->getMaxTargets(), 2u);
    EXPECT_EQ(gun->getUnitLayer(), UnitLayer::any) << "an empty unitlayer means any";
    EXPECT_EQ(gun->getSoundMove(), "sounds/step.ogg");
    EXPECT_EQ(gun->getLifeCost(), 3);
    EXPECT_EQ(gun->getAllowTargets(), (std::vector<UnitLayer>{UnitLayer::earth, UnitLayer::sky}));
    // The text 90,45,3x4 is keyed by its first number: for angle 90 it gives rotation 45 and
    // offset (3, 4).
    EXPECT_EQ(gun->getBulletParams().get(90).rotation, 45);
    EXPECT_EQ(gun->getBulletParams().get(90).offset, Point(3, 4));
    EXPECT_EQ(gun->getAdditionalZ(), 7);
    EXPECT_EQ(gun->getPairUnitName(), "twin");
    EXPECT_TRUE(gun->getAlwaysMove());
    EXPECT_EQ(gun->getEffect().getDamage(), 8.f);
    EXPECT_EQ(gun->getMover().getAllowAngles(), (std::vector<unsigned>{0, 180}));
    EXPECT_EQ(gun->getMover().getAngleThresold(), 90u);
    EXPECT_EQ(gun->extra().fireScale, 2.f);
    EXPECT_TRUE(gun->getSkills().empty());
    EXPECT_TRUE(_log.contains("no skill is named [medic]"));
    // This delay comes from the nested state_readyfire parameters, not from a root attribute.
    EXPECT_EQ(gun->getShotDelay(), 0.5f);
    EXPECT_EQ(gun->getMaxLevelForLevel(), 0) << "the player's upgrade level, none yet";
    ASSERT_NE(gun->getIndicator(), nullptr);
    EXPECT_EQ(gun->getChildByName("health_indicator"), gun->getIndicator());
    EXPECT_FALSE(gun->getIndicator()->isVisible());
}

TEST_F(UnitModel, LayerAndTypeFallbacks) {
    struct Case {
        const char* attributes;
        UnitLayer layer;
        UnitType type;
    };
    int n = 0;
    // A missing word and an unknown one both fall back to earth and other instead of failing the
    // load; the middle case shows that known words are taken.
    for (const Case& c : {Case{"", UnitLayer::earth, UnitType::other},
                          Case{R"(unitlayer="sky" unittype="creep")", UnitLayer::sky, UnitType::creep},
                          Case{R"(unitlayer="moon" unittype="dragon")", UnitLayer::earth, UnitType::other}}) {
        auto u = unit("my_myl" + std::to_string(n++) + ".xml",
                      std::string("<unit name2=\"x\" ") + c.attributes + "/>");
        ASSERT_TRUE(u);
        // The description carries name2 and no name, and the unit is still called x.
        EXPECT_EQ(u->getName(), "x");
        EXPECT_EQ(u->getUnitLayer(), c.layer) << c.attributes;
        EXPECT_EQ(u->getType(), c.type) << c.attributes;
    }
}

TEST_F(UnitModel, MissingDescriptionGivesNoUnit) {
    EXPECT_FALSE(Unit::create("ini/units", "my_mynothing.xml"));
    EXPECT_TRUE(_log.contains("[ini/units/my_mynothing.xml]"));
}

// The machine's start state is entered while "machine_unit" is read, before the event lists
// that follow it; the unit enters it again once everything is loaded.
TEST_F(UnitModel, StartStateEntryRunsAfterTheWholeDescription) {
    auto u = unit("my_mystart.xml", std::string(R"(<unit name="s"><machine_unit start_state="cocking"/>)") +
                                        marking({"on_sleep", "on_cocking"}) + "</unit>");
    ASSERT_TRUE(u);
    // on_sleep has a list as well, so its absence shows that the unit did not pass through sleep
    // once the lists were loaded.
    EXPECT_EQ(u->marks, std::vector<std::string>{"on_cocking"});
    EXPECT_EQ(u->getCurrentStateId(), MachineUnit::state_cocking);
}

TEST_F(UnitModel, HealthRateBarAndObserver) {
    auto target = creep(R"(health="40")");
    std::vector<std::pair<float, float>> seen;
    target->observerHealth().add(1,
                                 [&](float current, float maximum) { seen.emplace_back(current, maximum); });
    // The rate scales both the maximum and the current health: 40 × 1.5 = 60. The observer hears
    // of this change too.
    target->setRate(1.5f);
    EXPECT_EQ(target->getCurrentHealth(), 60.f);
    EXPECT_EQ(target->getHealth(), 60.f);
    EXPECT_FALSE(target->getIndicator()->isVisible()) << "hidden at full health";
    auto shooter = damager(R"(damage="15")");
    target->applyDamage(shooter.ptr(), 1);
    EXPECT_EQ(target->getCurrentHealth(), 45.f);
    EXPECT_TRUE(target->getIndicator()->isVisible());
    // 45 of 60 is 0.75, measured against the maximum after the rate, not the 40 of the
    // description.
    EXPECT_EQ(target->getIndicator()->getProgress(), 0.75f);
    EXPECT_EQ(target->getIndicator()->getForeground()->getScaleX(), 22.5f);
    target->applyDamage(shooter.ptr(), 2);
    EXPECT_EQ(target->getCurrentHealth(), 15.f) << "the rate multiplies the hit";
    target->applyDamage(shooter.ptr(), 1);
    EXPECT_EQ(target->getCurrentHealth(), 0.f);
    EXPECT_FALSE(target->getIndicator()->isVisible()) << "hidden when dead";
    // One entry per change, in order: the new rate gives 60, then 60 − 15 = 45, 45 − 2 × 15 = 15
    // and 15 − 15 = 0. The maximum stays 60 throughout.
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{60, 60}, {45, 60}, {15, 60}, {0, 60}}));
    EXPECT_EQ(target->getLastDamager(), shooter.ptr());
}

TEST_F(UnitModel, KillCreditsTheShooterTwiceAndADeadTargetAgain) {
    auto shooter = damager(R"(damage="100")");
    auto target = creep(R"(health="10")");
    shooter->applyDamageToTarget(target.ptr());
    // One credit goes to the last damager when the health runs out, as with damage over time
    // below; the other comes from the shooter's own hit on a target it finds at or below 0.
    // Hitting the dead target again brings only the second kind, so 2 becomes 3.
    EXPECT_EQ(shooter->getFrags(), 2u);
    shooter->applyDamageToTarget(target.ptr());
    EXPECT_EQ(shooter->getFrags(), 3u) << "a hit on a target at or below 0 credits again";
    // The entries end in a space because this shooter names no effect; the host is still called,
    // once per hit, also for the dead target.
    EXPECT_EQ(_host.calls,
              (std::vector<std::string>{"createEffect shooter>target ", "createEffect shooter>target "}));
}

TEST_F(UnitModel, SectorDamageGoesToTheBoardInstead) {
    auto shooter = unit(
        "my_mysector.xml",
        R"(<unit name="mortar" damagebysector="yes"><effects><positive damage="100"/></effects></unit>)");
    auto target = creep(R"(health="10")");
    shooter->applyDamageToTarget(target.ptr());
    EXPECT_EQ(target->getCurrentHealth(), 10.f);
    // There is no createEffect entry: a sector shooter passes the whole hit to the host. This host
    // only records it, so 100 damage leaves the target at 10.
    EXPECT_EQ(_host.calls, std::vector<std::string>{"applyDamageBySector mortar"});
}

// Damage over time goes through setCurrentHealth, so its kill credits the last damager once.
TEST_F(UnitModel, DamageOverTimeKillCreditsOnce) {
    auto shooter = damager(R"(fireRate="8" fireTime="2")");
    auto target = creep(R"(health="1")");
    target->applyDamage(shooter.ptr(), 1);
    // The hit carries no plain damage, only the burn, so health is untouched until the first
    // update.
    EXPECT_EQ(target->getCurrentHealth(), 1.f);
    for (int i = 0; i < 4; ++i) {
        // Each frame costs 8 × 0.25 = 2, so the first one already takes health from 1 to −1. The
        // later frames must not credit the shooter again.
        target->update(0.25f);
    }
    EXPECT_LT(target->getCurrentHealth(), 0.f);
    EXPECT_EQ(shooter->getFrags(), 1u);
}

TEST_F(UnitModel, FragLevelsAtExactly50And150And300) {
    auto u = creep("");
    std::vector<std::pair<unsigned, std::string>> runs;
    // Goes 20 frags past the last threshold, to show that nothing further runs after 300.
    for (int i = 0; i < 320; ++i) {
        const std::size_t before = u->marks.size();
        u->incFrag();
        // A mark that appears during this call belongs to this very frag, which pins each
        // threshold to an exact count: a level that ran at 51 would fail.
        if (u->marks.size() != before) {
            runs.emplace_back(u->getFrags(), u->marks.back());
        }
    }
    EXPECT_EQ(runs, (std::vector<std::pair<unsigned, std::string>>{
                        {50, "fraglevel_1"}, {150, "fraglevel_2"}, {300, "fraglevel_3"}}));
}

// An upgrade replays the old tower's 60 frags (the first frag level once) and takes over its
// timer; it starts in its own start state.
TEST_F(UnitModel, UpgradeReplaysFragsAndTakesTheTimer) {
    auto old = creep("", "gun1");
    for (int i = 0; i < 60; ++i) {
        old->incFrag();
    }
    old->setTimer(0.75f);
    // The old unit is passed as the previous one, so its frags and timer have to be in place
    // before this line.
    auto upgraded =
        unit("my_mygun2.xml", "<unit name=\"gun2\">" + marking({"fraglevel_1"}) + "</unit>", old.ptr());
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->getFrags(), 60u);
    // 60 frags pass the threshold of 50 and stay below 150, so one level is due. That its mark
    // appears also shows that the replay runs after the new unit's event lists are loaded.
    EXPECT_EQ(upgraded->count("fraglevel_1"), 1);
    EXPECT_EQ(upgraded->getTimer(), 0.75f);
    EXPECT_EQ(upgraded->getCurrentStateId(), MachineUnit::state_sleep);
}

// Per frame: the effects count down before the slow and the damage over time are applied, so
// a slow snaps back on the frame its time runs out and damage over time deals one frame less
// than rate × time.
TEST_F(UnitModel, PerFrameOrderOfSlowAndDamageOverTime) {
    auto shooter = damager(R"(fireRate="10" fireTime="0.5" velocityRate="0.5" velocityTime="0.25")");
    auto target = creep(R"(health="100" velocity="100")");
    target->applyDamage(shooter.ptr(), 1);
    std::vector<float> velocities;
    std::vector<float> healths;
    for (int i = 0; i < 5; ++i) {
        // 0.125 is exact in binary, as are the times above, so the countdowns reach 0 exactly and
        // the floats can be compared without a tolerance.
        target->update(0.125f);
        velocities.push_back(target->getMover().getVelocity());
        healths.push_back(target->getCurrentHealth());
    }
    // The slow lasts 0.25. After the first frame 0.125 is left and 100 × 0.5 = 50 applies; the
    // second frame brings it to 0 before the slow is applied, so the speed is 100 again.
    EXPECT_EQ(velocities, (std::vector<float>{50, 100, 100, 100, 100}));
    // A burning frame costs 10 × 0.125 = 1.25. Of the 0.5, the first three frames leave 0.375,
    // 0.25 and 0.125, and the fourth leaves 0 and deals nothing. The total is 3.75, not 10 × 0.5 =
    // 5.
    EXPECT_EQ(healths, (std::vector<float>{98.75f, 97.5f, 96.25f, 96.25f, 96.25f}));
    // Once expired, the effects rest at their neutral values: 0 for a rate that is dealt as
    // damage, 1 for a factor on the speed.
    EXPECT_EQ(target->getEffect().getExtendedDamageRate(), 0.f);
    EXPECT_EQ(target->getEffect().getVelocityMoveRate(), 1.f);
}

class UnitCatalogue : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        // Under creeps, a name holds an index into the columns, counted from 0. The runner's 1
        // picks the second value, so its health is 60. The walker's 4 lies past the end of the
        // two-value columns, and the broken row's −1 lies below the start. A tower instead has a
        // table of its own name, whose columns are read by the unit's level.
        write("ini/my_mydatabase.xml", R"(<database>
            <creeps><runner>1</runner><walker>4</walker><broken>-1</broken>
              <health>10 60</health><armor>0 25</armor><electroResist>1 2</electroResist>
              <velocity>30 45</velocity><lifecost>1 4</lifecost></creeps>
            <gun><fightdelay>0.4 0.3</fightdelay><charge_volume>2 3</charge_volume><damage>8 12</damage></gun>
            </database>)");
    }
    // Health 5, velocity 7, life cost 2, armor 3, resist 1.5 and damage 1 occur in none of the
    // matching columns, so a test can tell from a number alone whether it came from the
    // description or the catalogue. Extra root attributes go into the last argument.
    MarkingUnit::Pointer described(const std::string& name, const std::string& type,
                                   const std::string& more = "") {
        return unit("my_my" + name + type + ".xml",
                    "<unit name=\"" + name + "\" unittype=\"" + type +
                        "\" health=\"5\" velocity=\"7\" lifecost=\"2\" " + more +
                        "><effects><positive armor=\"3\" electroResist=\"1.5\" "
                        "damage=\"1\"/></effects><machine_unit><params><state_charging "
                        "duration=\"2\"/></params></machine_unit></unit>");
    }
};

TEST_F(UnitCatalogue, CreepRowOverridesTheDescription) {
    auto runner = described("runner", "creep");
    EXPECT_EQ(runner->getCurrentHealth(), 60.f);
    EXPECT_EQ(runner->getDefaultHealth(), 60.f);
    EXPECT_EQ(runner->getHealth(), 60.f);
    EXPECT_EQ(runner->getEffect().getArmor(), 25.f);
    EXPECT_EQ(runner->getEffect().getElectroResist(), 2.f);
    EXPECT_EQ(runner->getMover().getVelocity(), 45.f);
    EXPECT_EQ(runner->getMover().getDefaultVelocity(), 45.f);
    EXPECT_EQ(runner->getLifeCost(), 4);
    // The row is found by the unit's name, not its file, so this unit matches the runner row as
    // well. Its column would give 4, but an explicit 0 is kept.
    auto free = unit("my_myfree.xml", R"(<unit name="runner" unittype="creep" lifecost="0"/>)");
    EXPECT_EQ(free->getLifeCost(), 0) << "a description's lifecost 0 stays 0";
}

TEST_F(UnitCatalogue, CreepChecksKeepTheDescriptionAndSayWhichFailed) {
    struct Case {
        const char* name;
        const char* check;
    };
    // The ghost has no row, the walker's index 4 is beyond the two health values, and the broken
    // row's index is negative. The expected log text is the condition that failed.
    for (const Case& c :
         {Case{"ghost", R"(db.isExist( "creeps", name, 0 ))"},
          Case{"walker", R"(db.isExist( "creeps", "health", index ))"}, Case{"broken", "index >= 0"}}) {
        // Without this, a message from an earlier case could satisfy the checks of a later one.
        _log.clear();
        auto u = described(c.name, "creep");
        ASSERT_TRUE(u);
        EXPECT_TRUE(_log.contains(c.check)) << c.name;
        EXPECT_TRUE(_log.contains("[ini/units/my_my" + std::string(c.name) + "creep.xml]")) << c.name;
        // A failed check leaves all of these values as described: a bad row is not applied in
        // part, even where, as for the walker, the name itself was found.
        EXPECT_EQ(u->getCurrentHealth(), 5.f) << c.name;
        EXPECT_EQ(u->getEffect().getArmor(), 3.f) << c.name;
        EXPECT_EQ(u->getEffect().getElectroResist(), 1.5f) << c.name;
        EXPECT_EQ(u->getMover().getVelocity(), 7.f) << c.name;
        EXPECT_EQ(u->getLifeCost(), 2) << c.name;
    }
}

TEST_F(UnitCatalogue, TowerColumnsAtItsLevelOverrideAndMissingOnesKeepTheDescription) {
    auto gun = described("gun", "tower", R"(level="2" radius="90")");
    // Level 2 reads the second value of each column: delay 0.3 of 0.4 and 0.3, volley 3 of 2 and
    // 3, damage 12 of 8 and 12.
    EXPECT_EQ(gun->getShotDelay(), 0.3f);
    EXPECT_EQ(gun->getVolleySize(), 3);
    // A newly built gun starts with a full volley, counted from the catalogue's value and not from
    // a default set earlier.
    EXPECT_EQ(gun->getShotsLeft(), 3);
    EXPECT_EQ(gun->getEffect().getDamage(), 12.f);
    EXPECT_EQ(gun->getChargingDuration(), 2.f) << "no column";
    EXPECT_EQ(gun->getRadius(), 90.f) << "no column";
    auto other = described("cannon", "tower", R"(level="1")");
    EXPECT_EQ(other->getEffect().getDamage(), 1.f) << "no table";
}

// Equipment multiplies what the catalogue gave (damage, radius, rate) and adds its crit, so
// a gear on the gun's name changes a gun built afterwards.
TEST_F(UnitCatalogue, EquipmentAppliesAfterTheCatalogue) {
    // Built before any gear is added, this gun fixes the baseline: 12 damage from the table and no
    // crit.
    auto plain = described("gun", "tower", R"(level="2" radius="90")");
    ASSERT_EQ(plain->getEffect().getDamage(), 12.f);
    ASSERT_EQ(plain->getEffect().getCrit(), 0.f) << "the pack's crit base is 0";
    GearPointer power = InventoryGear::shared().add("power", 8);
    GearPointer crit = InventoryGear::shared().add("crit", 8);
    ASSERT_TRUE(power && crit);
    TowerEquipment::shared().add("gun", power);
    TowerEquipment::shared().add("gun", crit);
    const float damage = TowerEquipment::shared().getDamage("gun");
    // With a factor of 1 the product below would equal 12 even if the gear were ignored, so the
    // test needs a factor that really changes the damage.
    ASSERT_GT(damage, 1.f);
    auto equipped = described("gun", "tower", R"(level="2" radius="90")");
    EXPECT_FLOAT_EQ(equipped->getEffect().getDamage(), 12.f * damage) << "the table's 12, then the gear";
    EXPECT_FLOAT_EQ(equipped->getEffect().getCrit(), TowerEquipment::shared().getCrit("gun"));
    EXPECT_EQ(equipped->getRadius(), 90.f) << "no radius gear";
    auto other = described("cannon", "tower", R"(level="1")");
    EXPECT_EQ(other->getEffect().getDamage(), 1.f) << "gears go by name";
}

class UnitFacing : public UnitModel {};

TEST_F(UnitFacing, RotationEventsAndDrawingOrder) {
    auto u = unit("my_myface.xml", R"(<unit name="f" additionalZorder="5"><mover><params>
        <allowangles value="0,90,180,270"/><thresold value="45"/></params></mover>)" +
                                       marking({"on_rotate0", "on_rotate90", "on_rotate180", "on_rotate270",
                                                "on_rotate_l", "on_rotate_r"}) +
                                       "</unit>");
    Mover& mover = u->getMover();
    mover.setLocation({100, 0});
    // The moves run along x to the right, then towards negative y, then left and right again,
    // which turns the unit to 0, 90, 180 and back to 0.
    mover.setLocation({100, -100.75f});
    EXPECT_EQ(u->getPosition(), Point(100, -100.75f));
    // The depth is additionalZorder minus y, cut to an integer, so a smaller y gives a higher
    // order and is drawn later, over its neighbours. Here 5 + 100.75 = 105.75 becomes 105.
    EXPECT_EQ(u->getLocalZOrder(), 105) << "int(5 + 100.75)";
    mover.setLocation({0, -100.75f});
    mover.setLocation({100, -100.75f});
    // Each turn leaves the mark for its angle first and the one for its side second. The steps
    // from the initial −1 to 0, 90 and 180 mark on_rotate_r; going from 180 back to 0 marks
    // on_rotate_l.
    EXPECT_EQ(u->marks,
              (std::vector<std::string>{"on_rotate0", "on_rotate_r", "on_rotate90", "on_rotate_r",
                                        "on_rotate180", "on_rotate_r", "on_rotate0", "on_rotate_l"}));
    EXPECT_EQ(u->getDirection(), 0);
    mover.setLocation({100, 100.5f});
    EXPECT_EQ(u->getLocalZOrder(), -95) << "int(5 - 100.5) truncates towards 0";
}

TEST_F(UnitFacing, SkyUnitsDrawAbove) {
    auto u = unit("my_mysky.xml", R"(<unit name="bird" unitlayer="sky" additionalZorder="3"/>)");
    u->getMover().setLocation({0, 100});
    // The same formula with 9000 on top for the sky layer: 3 − 100 + 9000 = 8903. That keeps
    // flying units above ground units at ordinary board positions.
    EXPECT_EQ(u->getLocalZOrder(), 8903);
}

// Far off the board the depth saturates instead of wrapping (the conversion is undefined there).
TEST_F(UnitFacing, DepthFarOffTheBoardSaturates) {
    auto earth = unit("my_myfar.xml", R"(<unit name="far" additionalZorder="3"/>)");
    auto sky = unit("my_myfarsky.xml", R"(<unit name="farbird" unitlayer="sky"/>)");
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        MarkingUnit* unit;
        float y;
        int depth;
    };
    // An int ends near ±2.1e9, so a y of 3e9 is out of range either way. As y is subtracted, a
    // large negative y meets the upper limit and a large positive y the lower one; the infinities
    // behave alike, and so does the sky layer with its added height.
    for (const Case& c :
         {Case{earth.ptr(), -3e9f, kMax}, Case{earth.ptr(), 3e9f, kMin}, Case{earth.ptr(), -inf, kMax},
          Case{earth.ptr(), inf, kMin}, Case{sky.ptr(), -3e9f, kMax}, Case{sky.ptr(), inf, kMin}}) {
        c.unit->getMover().setLocation({0, c.y});
        EXPECT_EQ(c.unit->getLocalZOrder(), c.depth) << c.unit->getName() << " at y " << c.y;
    }
}

// This text is left open: whoever uses it replaces %MOVER%, appends any event lists and closes the
// unit element. A captured target takes the machine from sleep to readyfire.
constexpr char kShooter[] = R"(<unit name="gun" maxtargets="1"><effects><positive damage="1"/></effects>
    <machine_unit><transitions><sleep seetarget="readyfire"/></transitions>
    <params><state_readyfire delay="1" charge_volume="3"/></params></machine_unit>%MOVER%)";

// The facing is -1 until the unit first turns; turning to a target picks the allowed angle,
// and without allowed angles the mover's angle 0.
TEST_F(UnitFacing, ShotEventsWithAndWithoutFacing) {
    struct Case {
        const char* mover;
        float targetX; // 0: no target, the volley needs none
        const char* angle;
    };
    const char* kAngles =
        R"(<mover><params><allowangles value="0,180"/><thresold value="90"/></params></mover>)";
    int n = 0;
    // Targets stand on the x axis, so 100 lies at angle 0 and −100 at angle 180. With no target
    // there is nothing to turn to, and the facing keeps its initial −1, which then shows up in the
    // event names.
    for (const Case& c :
         {Case{"", 0, "-1"}, Case{"", 100, "0"}, Case{kAngles, 100, "0"}, Case{kAngles, -100, "180"}}) {
        std::string text = kShooter;
        // The 7 here and the 14 and 13 below are the lengths of the texts being replaced. They
        // have to change together with those texts in kShooter, or the XML is cut in the wrong
        // place.
        text.replace(text.find("%MOVER%"), 7, c.mover);
        // Without a target nothing sends the machine out of sleep, so this case starts in
        // readyfire and declares that the volley needs no target.
        if (c.targetX == 0) {
            text.replace(text.find("<machine_unit>"), 14, R"(<machine_unit start_state="readyfire">)");
            text.replace(text.find("charge_volume"), 13, R"(havetarget="no" charge_volume)");
        }
        const std::string a = c.angle;
        auto gun = unit("my_mygun" + std::to_string(n) + ".xml",
                        text +
                            marking({"on_shoot", "on_shoot0", "on_shoot1", "on_shoot0_byangle" + a,
                                     "on_shoot_byangle" + a}) +
                            "</unit>");
        auto target = creep(R"(health="100")", "creep" + std::to_string(n++));
        target->setPosition(c.targetX, 0);
        if (c.targetX != 0) {
            gun->capture_targets({target});
        }
        gun->update(0.125f);
        // on_shoot1 has a list too, so its absence shows that one frame fires only shot 0. The
        // volley holds 3, but the next shot has to wait for the delay of 1, while the first one
        // came without waiting.
        EXPECT_EQ(gun->marks, (std::vector<std::string>{"on_shoot", "on_shoot0", "on_shoot0_byangle" + a,
                                                        "on_shoot_byangle" + a}))
            << c.angle;
        EXPECT_EQ(target->getCurrentHealth(), c.targetX == 0 ? 100.f : 99.f);
        EXPECT_EQ(gun->getDirection(), std::stoi(a));
        // The target holds its last damager and the gun its target: the board breaks that
        // cycle by clearing the units it discards.
        gun->clear();
        target->clear();
    }
}

// A unit with a bullet hits nothing itself: each shot hands the board one bullet per target.
TEST_F(UnitModel, BulletUnitsHandTheirBulletsToTheBoard) {
    // The bullet has a description of its own, at the path named by the gun's bullet attribute,
    // and it has to be there when the gun fires.
    write("ini/units/b.xml",
          R"(<unit name="bb" radius="5" velocity="100"><machine_unit start_state="readyfire">
        <transitions><readyfire die="death"/><death stop="stop"/></transitions></machine_unit></unit>)");
    auto gun = unit("my_mybgun.xml", std::string(R"(<unit name="bgun" maxtargets="1" bullet="ini/units/b.xml">
        <effects><positive damage="1"/></effects><machine_unit><transitions><sleep seetarget="readyfire"/></transitions>
        <params><state_readyfire delay="0.125" charge_volume="3"/></params></machine_unit></unit>)"));
    auto target = creep(R"(health="100")");
    gun->capture_targets({target});
    // Drops what building and capturing may have recorded, so that the list compared below holds
    // the volley alone.
    _host.calls.clear();
    // The delay equals the frame time, so shots fall in consecutive frames. The fourth frame shows
    // that the volley stops after its 3 shots.
    for (int i = 0; i < 4; ++i) {
        gun->update(0.125f);
    }
    EXPECT_EQ(target->getCurrentHealth(), 100.f);
    EXPECT_EQ(_host.calls, (std::vector<std::string>{"addUnit bb", "addUnit bb", "addUnit bb"}))
        << "one bullet a shot of the volley of three";
    gun->capture_targets({});
}

// Also left open for the lists and the closing tag. The way from stop back to death lets a test
// kill the unit a second time, and a duration of 0 ends the death state on the next update.
constexpr char kMortal[] = R"(<unit name="creep" health="5" pairunitname="twin">
    <machine_unit><transitions><sleep die="death"/><death stop="stop"/><stop die="death"/></transitions>
    <params><state_death duration="0"/></params></machine_unit>)";

TEST_F(UnitModel, DeathRunsOnceTakesThePairAndReachesTheBoard) {
    auto twin = creep(R"(health="5")", "twin");
    // The host finds the pair only among the units listed here and does not own them; the local
    // pointer keeps the twin alive.
    _host.units.push_back(twin.ptr());
    auto u = unit("my_mycreep.xml", std::string(kMortal) + marking({"on_die", "on_die_finish"}) + "</unit>");
    u->die();
    EXPECT_EQ(u->getCurrentHealth(), 0.f);
    EXPECT_EQ(twin->getCurrentHealth(), 0.f);
    u->update(0.125f);
    EXPECT_EQ(u->getCurrentStateId(), MachineUnit::state_stop);
    // The machine may enter death again from stop, so this checks what repeats: the finish does,
    // on_die does not.
    u->die();
    u->update(0.125f);
    EXPECT_EQ(u->count("on_die"), 1);
    EXPECT_EQ(u->count("on_die_finish"), 2);
    // The pair is looked up on the first death only, while each finished death is reported to the
    // host. The twin loses its health without a report, as its description gives it no transition
    // to death.
    EXPECT_EQ(_host.calls, (std::vector<std::string>{"getUnitByName twin", "death creep", "death creep"}));
}

TEST_F(UnitModel, PushEventCallbacksAndTriggers) {
    auto u =
        unit("my_mycb.xml", std::string(R"(<unit name="cb"><machine_unit><transitions><sleep move="move"/>
        </transitions></machine_unit>)") +
                                marking({"boom"}) + "</unit>");
    auto callback = u->get_callback_by_description("push_event:move");
    ASSERT_TRUE(callback);
    callback(nullptr);
    EXPECT_EQ(u->getCurrentStateId(), MachineUnit::state_move);
    // An event name that is not known yields an empty callback and a log entry, so a caller has to
    // test the result before calling it.
    EXPECT_FALSE(u->get_callback_by_description("push_event:fly"));
    EXPECT_TRUE(_log.contains("push_event:fly"));
    // The text is a comma-separated list of key:value pairs, and only the event key runs a list.
    // Text without that key, or no text, does nothing, so a single boom is marked.
    u->trigger("event:boom,radius:3");
    u->trigger("radius:3");
    u->trigger("");
    EXPECT_EQ(u->marks, std::vector<std::string>{"boom"});
}

TEST_F(UnitModel, TargetsAreCappedRemovedAndCleared) {
    auto gun = unit("my_mytg.xml", R"(<unit name="tg" maxtargets="2"/>)");
    auto a = creep("", "a");
    auto b = creep("", "b");
    gun->capture_targets({a, b});
    EXPECT_EQ(gun->getTarget(), a.ptr());
    // Capturing replaces the held targets. Were they added instead, two more would break the cap
    // of 2, and removing a would leave more than the one entry checked below.
    gun->capture_targets({a, b});
    gun->remove_target(a.ptr());
    ASSERT_EQ(gun->get_targets().size(), 1u);
    EXPECT_EQ(gun->get_targets()[0].ptr(), b.ptr());
    gun->clear();
    EXPECT_TRUE(gun->get_targets().empty());
    EXPECT_EQ(gun->getTarget(), nullptr);
    EXPECT_EQ(gun->getLastDamager(), nullptr);
    EXPECT_EQ(gun->getCurrentStateId(), MachineUnit::state_sleep);
    // The death test runs its statement in a child process, so the failed assertion does not end
    // this test. The pattern is a regular expression, which is why the parentheses are escaped.
    EXPECT_DEATH(gun->capture_targets({a, b, creep("", "c")}), "targets.size\\(\\) <= _maxTargets");
}

// A machine's target is only compared with null: a captured creep that is freed leaves the
// shooter running without touching it.
TEST_F(UnitModel, FreedTargetIsNeverTouched) {
    auto gun = unit("my_myfree.xml",
                    std::string(kShooter).replace(std::string(kShooter).find("%MOVER%"), 7, "") + "</unit>");
    {
        auto doomed = creep(R"(health="3")", "doomed");
        gun->capture_targets({doomed});
        gun->update(0.125f);
        // Makes the gun let go of its target, so that the creep can be freed at the end of this
        // scope.
        gun->capture_targets({});
    }
    // 30 × 0.125 = 3.75 covers the two shots that may be left at a delay of 1. The creep had 3
    // health against a damage of 1, so three landed shots would have been a kill; 0 frags means
    // the rest of the volley credited nothing.
    for (int i = 0; i < 30; ++i) {
        gun->update(0.125f);
    }
    EXPECT_EQ(gun->getFrags(), 0u);
}

class UnitSounds : public UnitModel {
protected:
    void SetUp() override {
        UnitModel::SetUp();
        // The file only has to exist; its content does not matter to a backend that records calls
        // instead of playing them.
        write("sounds/step.ogg", "not decoded by the recording backend");
    }
    // Counts over the whole recording so far, which is why the expected numbers in a test keep
    // growing.
    static int count(AudioOp op) {
        int n = 0;
        for (const AudioCall& call : audio().calls()) {
            n += call.op == op;
        }
        return n;
    }
    static RecordingAudioBackend& audio() {
        // The cast is to a reference, so it throws if another backend is installed instead of
        // counting on the wrong object.
        return dynamic_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
    }
    MarkingUnit::Pointer walker() {
        // The transition from move to itself matters: with it a second move enters the state
        // again, the case in which a second loop could start.
        return unit("my_mywalker.xml", R"(<unit name="walker" sound_onmove="sounds/step.ogg">
            <machine_unit><transitions><sleep move="move"/><move move="move"/><move stop="stop"/>
            <stop move="move"/></transitions></machine_unit></unit>)");
    }
};

// "move" entered again without "stop", and a unit cleared or freed mid-walk, leave no loop
// behind: each start has its stop.
TEST_F(UnitSounds, LoopedMoveSoundNeverOutlivesItsUnit) {
    auto u = walker();
    u->move();
    step();
    u->move();
    step();
    EXPECT_EQ(count(AudioOp::PlayEffect), 1) << "a unit holds one loop";
    u->stop();
    EXPECT_EQ(count(AudioOp::StopEffect), 1);
    step();
    u->move();
    u->clear();
    EXPECT_EQ(count(AudioOp::PlayEffect), 2);
    EXPECT_EQ(count(AudioOp::StopEffect), 2) << "clear stops the held loop";
    step();
    u->move();
    // Drops the test's pointer while the loop still plays, so stopping it falls to the destructor.
    u = nullptr;
    EXPECT_EQ(count(AudioOp::PlayEffect), 3);
    EXPECT_EQ(count(AudioOp::StopEffect), 3) << "so does the destructor";
}

// A creep whose lane is empty finishes at once; the "move" that follows must not take the
// finish back, or the board would never see it arrive.
TEST_F(UnitModel, MoveAfterTheRouteEndedKeepsItFinished) {
    auto u = unit("my_mylost.xml", R"(<unit name="lost" health="5"><machine_unit><transitions>
        <sleep move="move"/><move stop="stop"/><stop move="move"/></transitions></machine_unit></unit>)");
    // An empty route has no waypoint to walk to, so the mover counts as finished without an
    // update.
    u->getMover().setRoute({});
    EXPECT_TRUE(u->getMoveFinished());
    u->move();
    EXPECT_TRUE(u->getMoveFinished());
    u->stop();
    seedRandomness(1);
    // With points ahead, entering move makes the unit unfinished again. The stop before it is
    // needed because this machine has no transition from move to itself.
    u->getMover().setRoute(Route{RoutePoint(Point(0, 0)), RoutePoint(Point(100, 0))});
    u->move();
    EXPECT_FALSE(u->getMoveFinished()) << "a route with waypoints left walks again";
}

TEST_F(UnitModel, WaitingUnitRunsAnAngleEventThenMoves) {
    seedRandomness(3);
    auto u = unit("my_mywait.xml",
                  std::string(R"(<unit name="w"><mover><params><allowangles value="90"/></params></mover>
        <machine_unit><transitions><sleep seetarget="waittarget"/><waittarget move="move"/></transitions>
        </machine_unit>)") +
                      marking({"on_waittarget", "on_waittarget_90", "on_move"}) + "</unit>");
    // The unit serves as its own target, which is enough to raise seetarget. The whole chain from
    // sleep through waittarget to move runs inside this call, without an update.
    u->capture_target(u.ptr());
    // 90 is the only allowed angle, so the angle event can only be on_waittarget_90, whichever way
    // the angle is picked.
    EXPECT_EQ(u->marks, (std::vector<std::string>{"on_waittarget", "on_waittarget_90", "on_move"}));
    EXPECT_EQ(u->getCurrentStateId(), MachineUnit::state_move);
}

TEST_F(UnitModel, RadiusRateRescalesTheRadius) {
    auto u = unit("my_myrr.xml", R"(<unit name="rr" radius="100"/>)");
    EXPECT_EQ(u->getRadiusRate(), 1.f);
    u->setRadiusRate(1.5f);
    EXPECT_EQ(u->getRadius(), 150.f);
    // The rate applies to the described radius and not to the current one: 100 × 0.5 = 50, where
    // compounding on 150 would give 75.
    u->setRadiusRate(0.5f);
    EXPECT_EQ(u->getRadius(), 50.f);
    u->setRadiusRate(1);
    EXPECT_EQ(u->getRadius(), 100.f);
}

} // namespace
} // namespace sw::test

namespace sw::test {
namespace {

// Root attributes come before the children, so "fsm.push_event" in a unit's own description
// finds no transitions yet; in an overlay loaded onto the built unit (a level's placed unit)
// it moves the machine.
TEST_F(UnitModel, PushEventAttributeWorksOnAnOverlay) {
    auto u = unit("my_mypush.xml", R"(<unit name="p" fsm.push_event="move"><machine_unit><transitions>
        <sleep move="move"/></transitions></machine_unit></unit>)");
    EXPECT_EQ(u->getCurrentStateId(), MachineUnit::state_sleep);
    pugi::xml_document overlay;
    ASSERT_TRUE(overlay.load_string(R"(<unit fsm.push_event="move" fsm.state_move.alwaysmove="yes"/>)"));
    // Loading a second time keeps the transitions read from the first description. The overlay has
    // none of its own, and its event still takes the machine from sleep to move.
    u->load(overlay.document_element());
    EXPECT_EQ(u->getCurrentStateId(), MachineUnit::state_move);
    EXPECT_TRUE(u->getAlwaysMove());
}

} // namespace
} // namespace sw::test
