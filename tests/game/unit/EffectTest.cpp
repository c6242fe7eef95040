/*
 * Checks how one unit's effects act on another's: a damager is set up by XML or setters,
 * applyEffects() puts its damage over time, accumulators and slow on the target, and
 * computeDamage() gives the direct hit. update() then runs the time down. Both of the first two
 * draw a random number for a critical hit, so their order matters and tests that depend on it seed
 * the generator first. The rest covers that generator and resistances that cannot be divided by.
 */
#include "game/unit/kxEffect.h"
#include "nodes/Node.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/support.h"
#include "system/Random.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace sw {
namespace {

// Builds an effect from the text of an "effects" element. The document ends with this function,
// while the effect goes on to the caller. Text that does not parse is reported but does not stop
// the test.
kxEffect loaded(const std::string& text) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    kxEffect effect;
    effect.load(doc.document_element());
    return effect;
}

// One row of the table: attributes for both sides, then the target's state after the hit. A
// slowRate of 1 means full speed, and lower is slower.
struct HitCase {
    const char* name;
    const char* damager; // attributes of the damager's "positive"
    const char* target;  // attributes of the target's "positive"
    float damage;
    float dotRate;
    float dotTime;
    float fire, ice, electro; // accumulators
    float slowRate, slowTime;
};

class EffectHit : public ::testing::TestWithParam<HitCase> {};

// One hit on a fresh target: armour, critical hits of probability 0 and 1 (multiplying the
// direct hit and the damage-over-time rate, never the accumulators), resistances, slows.
TEST_P(EffectHit, DamageAndStatusOfOneHit) {
    const HitCase& c = GetParam();
    seedRandomness(1);
    const kxEffect damager = loaded(std::string("<effects><positive ") + c.damager + "/></effects>");
    kxEffect target = loaded(std::string("<effects><positive ") + c.target + "/></effects>");
    // Same order as in the test of the two rolls below: status first, then the direct hit. The
    // exact comparisons work because the expected values are whole numbers or simple binary
    // fractions.
    target.applyEffects(damager);
    EXPECT_EQ(target.computeDamage(damager), c.damage);
    EXPECT_EQ(target.getExtendedDamageRate(), c.dotRate);
    EXPECT_EQ(target.getExtendedDamageTimeLeft(), c.dotTime);
    EXPECT_EQ(target.getFireAccumulator(), c.fire);
    EXPECT_EQ(target.getIceAccumulator(), c.ice);
    EXPECT_EQ(target.getElectroAccumulator(), c.electro);
    EXPECT_EQ(target.getVelocityMoveRate(), c.slowRate);
    EXPECT_EQ(target.getVelocityMoveTimeLeft(), c.slowTime);
}

// Rates and times of the elements are summed: 4 + 2 + 1 = 7 and 2 + 3 + 0.5 = 5.5, while each
// accumulator takes its own product, 4 × 2 = 8. Resistance divides the rate and so the
// accumulator, not the time: ice 10 / 2 = 5, and 5 × 3 = 15. Armour is a percentage off the direct
// hit alone, so 25 turns 10 into 7.5. A critical value of 3 makes rate 4 into 12 but leaves the
// accumulator at 8. A slow of 0.5 against moveResist 2 gives 1, yet its time still runs.
INSTANTIATE_TEST_SUITE_P(
    Hits, EffectHit,
    ::testing::Values(
        HitCase{"plain", R"(damage="10")", "", 10, 0, 0, 0, 0, 0, 1, 0},
        HitCase{"armour", R"(damage="10")", R"(armor="25")", 7.5f, 0, 0, 0, 0, 0, 1, 0},
        HitCase{"armourAllKeepsDamageOverTime", R"(damage="10" fireRate="4" fireTime="2")", R"(armor="100")",
                0, 4, 2, 8, 0, 0, 1, 0},
        HitCase{"critNever", R"(damage="10" crit="0" critvalue="3" fireRate="4" fireTime="2")", "", 10, 4, 2,
                8, 0, 0, 1, 0},
        HitCase{"critAlways", R"(damage="10" crit="1" critvalue="3" fireRate="4" fireTime="2")", "", 30, 12,
                2, 8, 0, 0, 1, 0},
        HitCase{"elementsAddUp",
                R"(fireRate="4" fireTime="2" iceRate="2" iceTime="3" electroRate="1" electroTime="0.5")", "",
                0, 7, 5.5f, 8, 6, 0.5f, 1, 0},
        HitCase{"iceResistHalves", R"(iceRate="10" iceTime="3")", R"(iceResist="2")", 0, 5, 3, 0, 15, 0, 1,
                0},
        HitCase{"fireResistQuarters", R"(fireRate="8" fireTime="1")", R"(fireResist="4")", 0, 2, 1, 2, 0, 0,
                1, 0},
        HitCase{"electroResist", R"(electroRate="6" electroTime="2")", R"(electroResist="3")", 0, 2, 2, 0, 0,
                4, 1, 0},
        HitCase{"slow", R"(velocityRate="0.5" velocityTime="2")", "", 0, 0, 0, 0, 0, 0, 0.5f, 2},
        HitCase{"moveResistCancelsAHalfSlow", R"(velocityRate="0.5" velocityTime="2")", R"(moveResist="2")",
                0, 0, 0, 0, 0, 0, 1, 2},
        // Rate and time count 0 each, but the accumulator takes their product as written.
        HitCase{"negativeRateAndTime", R"(fireRate="-4" fireTime="-2" velocityRate="-1")", "", 0, 0, 0, 8, 0,
                0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Damage over time never adds up: the strongest rate and the longest time win, while the
// accumulators add up until the time runs out.
TEST(Effect, StrongestRateLongestTimeAndTheAccumulatorsReset) {
    kxEffect strong;
    strong.setFireRate(10);
    strong.setFireTime(3);
    kxEffect longer;
    longer.setFireRate(5);
    longer.setFireTime(6);
    kxEffect target;
    target.applyEffects(strong);
    target.applyEffects(longer);
    EXPECT_EQ(target.getExtendedDamageRate(), 10.f);
    EXPECT_EQ(target.getExtendedDamageTimeLeft(), 6.f);
    // 10 × 3 from the first hit and 5 × 6 from the second, though the target burns at rate 10 for
    // 6 s.
    EXPECT_EQ(target.getFireAccumulator(), 60.f);
    // Eleven steps of 0.5 s use up 5.5 of the 6 s. The accumulators do not shrink along the way;
    // they drop to 0 in the step that ends the time.
    for (int i = 0; i < 11; ++i) {
        target.update(0.5f);
    }
    EXPECT_EQ(target.getExtendedDamageTimeLeft(), 0.5f);
    EXPECT_EQ(target.getFireAccumulator(), 60.f);
    target.update(0.5f);
    EXPECT_EQ(target.getExtendedDamageTimeLeft(), 0.f);
    EXPECT_EQ(target.getFireAccumulator(), 0.f);
    target.update(0.5f);
    EXPECT_EQ(target.getExtendedDamageTimeLeft(), 0.f) << "not below 0";
}

TEST(Effect, StrongestSlowWins) {
    kxEffect mild;
    mild.setVelocityRate(0.75f);
    mild.setVelocityTime(4);
    kxEffect hard;
    hard.setVelocityRate(0.25f);
    hard.setVelocityTime(1);
    kxEffect target;
    // The harder slow goes first, so the milder one must not overwrite it. Rate and time are
    // picked separately: the smaller rate, 0.25, comes from one hit and the longer time, 4 s, from
    // the other.
    target.applyEffects(hard);
    target.applyEffects(mild);
    EXPECT_EQ(target.getVelocityMoveRate(), 0.25f);
    EXPECT_EQ(target.getVelocityMoveTimeLeft(), 4.f);
}

// Without an "effects" element a unit slows for 1 s with its velocity rate; a "positive" that
// leaves "velocityTime" out slows for 0 s.
TEST(Effect, VelocityTimeOfOneOnlyWithoutEffects) {
    kxEffect plain;
    EXPECT_EQ(plain.getVelocityTime(), 1.f);
    plain.setVelocityRate(0.5f);
    const kxEffect described = loaded(R"(<effects><positive velocityRate="0.5"/></effects>)");
    EXPECT_EQ(described.getVelocityTime(), 0.f);
    kxEffect target;
    target.applyEffects(plain);
    EXPECT_EQ(target.getVelocityMoveTimeLeft(), 1.f);
    kxEffect other;
    other.applyEffects(described);
    EXPECT_EQ(other.getVelocityMoveTimeLeft(), 0.f);
}

TEST(Effect, LoadReadsTheStatusAndCopyTakesEverything) {
    // "positive" holds what the unit deals and resists, "negative" the status it is already under.
    // The velocityRate left out here stays at 1.
    const kxEffect effect = loaded(R"(<effects><positive damage="7" critvalue="2.5" moveResist="3"/>
        <negative velocityMoveRate="0.5" velocityMoveTimeLeft="2" extendedDamageRate="3" extendedDamageTimeLeft="4"/></effects>)");
    EXPECT_EQ(effect.getDamage(), 7.f);
    EXPECT_EQ(effect.getCritvalue(), 2.5f);
    EXPECT_EQ(effect.getMoveResist(), 3.f);
    EXPECT_EQ(effect.getVelocityRate(), 1.f);
    EXPECT_EQ(effect.getVelocityMoveRate(), 0.5f);
    EXPECT_EQ(effect.getVelocityMoveTimeLeft(), 2.f);
    EXPECT_EQ(effect.getExtendedDamageRate(), 3.f);
    EXPECT_EQ(effect.getExtendedDamageTimeLeft(), 4.f);
    kxEffect copy;
    copy.copyFrom(effect);
    EXPECT_EQ(copy.getDamage(), 7.f);
    EXPECT_EQ(copy.getExtendedDamageTimeLeft(), 4.f);
    // A new effect starts with 1 here, so the 0 can only have come from the copy.
    EXPECT_EQ(copy.getVelocityTime(), 0.f);
}

// Crit 0.5: the damage-over-time roll comes first (in applyEffects), the direct hit's second
// (in computeDamage), and the two are drawn independently.
TEST(Effect, TwoIndependentCriticalRollsInOrder) {
    kxEffect damager;
    damager.setDamage(10);
    damager.setFireRate(4);
    damager.setFireTime(1);
    damager.setCrit(0.5f);
    damager.setCritvalue(2);
    bool sawDotOnly = false;
    bool sawHitOnly = false;
    // Tries seeds until each roll has been seen to succeed without the other; if both hits shared
    // one draw, neither case could ever turn up.
    for (uint64_t seed = 1; seed < 64 && !(sawDotOnly && sawHitOnly); ++seed) {
        seedRandomness(seed);
        // lrand48() gives 0 to 2^31 - 1, so the quotient lies in [0, 1) and a value below 0.5 is a
        // critical hit.
        const bool first = double(lrand48()) / 2147483648.0 < 0.5;
        const bool second = double(lrand48()) / 2147483648.0 < 0.5;
        // Seeds again so that the effect gets the same two draws that were just predicted.
        seedRandomness(seed);
        kxEffect target;
        target.applyEffects(damager);
        const float damage = target.computeDamage(damager);
        EXPECT_EQ(target.getExtendedDamageRate(), first ? 8.f : 4.f) << seed;
        EXPECT_EQ(damage, second ? 20.f : 10.f) << seed;
        sawDotOnly |= first && !second;
        sawHitOnly |= second && !first;
    }
    EXPECT_TRUE(sawDotOnly);
    EXPECT_TRUE(sawHitOnly);
}

TEST(Effect, RandomDrawsAreTheLibrarysStream) {
    seedRandomness(7);
    const long first = lrand48();
    seedRandomness(7);
    // The draw is scaled to the width of the range and added to its lower end: a draw of one half
    // would give 3.
    EXPECT_EQ(random(2, 4), float(2 + 2 * (double(first) / 2147483648.0)));
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(isRandomBool(1));
        EXPECT_FALSE(isRandomBool(0));
    }
}

TEST(EffectDeathTest, ReversedRandomRangeIsAProgrammingError) {
    // Runs the call in a child process, which must die with this text in its error output.
    EXPECT_DEATH(random(2, 1), "max >= min");
}

class EffectResist : public test::EngineTest {};

// A resistance of 0 would make one spark deal infinite damage over time, and 0 × ∞ a NaN
// health that never dies: a resistance that is not a positive finite number reads as 1,
// reported once per unit and field.
TEST_F(EffectResist, NonPositiveOrNonFiniteResistanceReadsOne) {
    test::LogCapture log;
    Node* creep = Node::create();
    creep->setName("creep_bad");
    kxEffect damager;
    damager.setFireRate(10);
    damager.setFireTime(2);
    damager.setElectroRate(3);
    damager.setElectroTime(1);
    // With the resistance read as 1, the rate is 10 + 3 = 13, and the second hit does not raise
    // it. The accumulators take both hits: 2 × 10 × 2 = 40 for fire and 2 × 3 × 1 = 6 for
    // electricity.
    for (float bad :
         {0.f, -2.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        kxEffect target(creep);
        target.setFireResist(bad);
        target.setElectroResist(bad);
        target.applyEffects(damager);
        target.applyEffects(damager);
        EXPECT_EQ(target.getExtendedDamageRate(), 13.f) << bad;
        EXPECT_EQ(target.getFireAccumulator(), 40.f) << bad;
        EXPECT_EQ(target.getElectroAccumulator(), 6.f) << bad;
    }
    // The text searched for names the value 0, which both hits of the first round meet; a count of
    // 1 shows that the second hit did not log it again.
    int fire = 0;
    int electro = 0;
    for (const std::string& line : log.lines()) {
        fire += line.find("unit [creep_bad] has fireResist 0,") != std::string::npos;
        electro += line.find("unit [creep_bad] has electroResist 0,") != std::string::npos;
    }
    EXPECT_EQ(fire, 1);
    EXPECT_EQ(electro, 1);
}

} // namespace
} // namespace sw
