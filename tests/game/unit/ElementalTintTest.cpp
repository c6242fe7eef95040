#include "game/unit/ElementalTint.h"
#include "game/unit/kxEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

// A creep hit by the given elements, burning for 100 s; the accumulators are what the hit gave.
kxEffect hitBy(bool fire, bool ice, bool electro, float fireResist = 1) {
    kxEffect damager;
    damager.setFireRate(fire ? 1.f : 0.f);
    damager.setIceRate(ice ? 1.f : 0.f);
    damager.setElectroRate(electro ? 1.f : 0.f);
    damager.setFireTime(100);
    damager.setIceTime(100);
    damager.setElectroTime(100);
    kxEffect creep;
    creep.setFireResist(fireResist);
    creep.applyEffects(damager);
    return creep;
}

struct TintCase {
    const char* name;
    bool fire, ice, electro;
    // The channel that changes, per frame of 0.125 s, from the first frame on.
    std::vector<int> channel;
};

class TintSequence : public ::testing::TestWithParam<TintCase> {};

// Default colours: fire FF0000 (green and blue fall), ice 00FFFF (red falls), electricity
// FFFF00 (blue falls). The triangle peaks at half a second and is white again at one. Fire's
// phase reaches 1 + dt on its ninth frame; that frame is white, where the colour formula
// would otherwise run past 255.
TEST_P(TintSequence, TriangleOverOneSecond) {
    const TintCase& c = GetParam();
    const kxEffect creep = hitBy(c.fire, c.ice, c.electro);
    ElementalTint tint;
    for (std::size_t frame = 0; frame < c.channel.size(); ++frame) {
        const Color3B color = tint.update(0.125f, creep);
        const int expected = c.channel[frame];
        if (c.fire) {
            EXPECT_EQ(color, Color3B(255, uint8_t(expected), uint8_t(expected))) << frame;
        } else if (c.ice) {
            EXPECT_EQ(color, Color3B(uint8_t(expected), 255, 255)) << frame;
        } else {
            EXPECT_EQ(color, Color3B(255, 255, uint8_t(expected))) << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, TintSequence,
    ::testing::Values(
        TintCase{"fire", true, false, false, {191, 127, 63, 0, 63, 127, 191, 255, 255, 127, 63, 0}},
        TintCase{"ice", false, true, false, {191, 127, 63, 0, 63, 127, 191, 255, 191, 127, 63, 0}},
        TintCase{"electro", false, false, true, {191, 127, 63, 0, 63, 127, 191, 255, 191, 127, 63, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fire shows first, until its phase passes 1; then ice takes over and, its phase wrapping
// below 1 each second, keeps the tint.
TEST(ElementalTint, TwoElementsHandOverFromFireToIce) {
    const kxEffect creep = hitBy(true, true, false);
    ElementalTint tint;
    std::string shown;
    for (int frame = 0; frame < 30; ++frame) {
        tint.update(0.125f, creep);
        shown += tint.getSelected() == ElementalTint::Element::fire  ? 'F'
                 : tint.getSelected() == ElementalTint::Element::ice ? 'I'
                                                                     : '-';
    }
    EXPECT_EQ(shown, std::string(9, 'F') + std::string(21, 'I'));
}

TEST(ElementalTint, ResistedOrFinishedShowsNoTint) {
    ElementalTint tint;
    const kxEffect resisting = hitBy(true, false, false, 2);
    EXPECT_EQ(tint.update(0.125f, resisting), Color3B());
    EXPECT_EQ(tint.getSelected(), ElementalTint::Element::none);

    // A resisted element does not count: ice shows alone.
    const kxEffect both = hitBy(true, true, false, 2);
    EXPECT_EQ(tint.update(0.125f, both), Color3B(191, 255, 255));
    EXPECT_EQ(tint.getSelected(), ElementalTint::Element::ice);

    kxEffect finished = hitBy(false, false, true);
    finished.setExtendedDamageTimeLeft(0);
    ElementalTint idle;
    EXPECT_EQ(idle.update(0.125f, finished), Color3B());
    EXPECT_EQ(idle.getElectroPhase(), 0.f) << "no damage over time, no phase";
}

TEST(ElementalTint, OwnColours) {
    const kxEffect creep = hitBy(false, false, true);
    ElementalTint tint;
    tint.setElectroColor(Color3B(0, 0, 0));
    for (int frame = 0; frame < 3; ++frame) {
        tint.update(0.125f, creep);
    }
    EXPECT_EQ(tint.update(0.125f, creep), Color3B(0, 0, 0));
}

} // namespace
} // namespace sw
