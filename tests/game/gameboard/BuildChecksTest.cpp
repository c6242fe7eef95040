/*
 * Checks the rules that allow or refuse building, upgrading, selling and digging, each answered
 * with a Refusal in which none means allowed. The check functions get the place or tower, the
 * money and the level index as arguments, so no level is loaded here. Prices and locks come from
 * the tower catalogue that BuildTest writes in its set-up. The last test covers how a TowerPlace
 * takes over its definition.
 */
#include "BuildFixture.h"

#include "game/BuildChecks.h"
#include "game/TowerPlace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace sw::test {
namespace {

using buildchecks::Refusal;

// EXPECT is used because GoogleTest's ASSERT macros need a function that returns void; after a
// failure the null pointer still goes back to the caller.
Unit::Pointer tower(const std::string& name, int level) {
    Unit::Pointer unit = Unit::create("ini/units/towers/", "my_my" + name + std::to_string(level) + ".xml");
    EXPECT_TRUE(unit) << name << level;
    return unit;
}

// When several reasons apply, the earliest check decides. The inactive place is also occupied, its
// cannon is locked and there is no money, yet inactivePlace is returned.
TEST_F(BuildTest, BuildChecksInTheMenusOrder) {
    const TowerPlace::Pointer active = TowerPlace::create(TowerPlaseDef{Point(1, 2), true, 1.f, ""});
    const TowerPlace::Pointer inactive = TowerPlace::create(TowerPlaseDef{Point(1, 2), false, 1.f, ""});
    const std::vector<std::string> excluded{"frost", "gun"};
    struct Case {
        const char* what;
        const TowerPlace* place;
        bool occupied;
        const char* tower;
        bool exclude;
        int money;
        Refusal refusal;
    };
    for (const Case& c : std::vector<Case>{
             {"no place", nullptr, false, "gun", false, 500, Refusal::noPlace},
             {"inactive before everything else", inactive.ptr(), true, "cannon", true, 0,
              Refusal::inactivePlace},
             {"occupied", active.ptr(), true, "gun", true, 0, Refusal::occupiedPlace},
             {"excluded whatever the money", active.ptr(), false, "gun", true, 500, Refusal::excluded},
             {"locked: not unlocked by passed levels", active.ptr(), false, "cannon", false, 500,
              Refusal::locked},
             {"one short of the level-1 price", active.ptr(), false, "gun", false, 69, Refusal::unaffordable},
             {"exactly the price", active.ptr(), false, "gun", false, 70, Refusal::none},
         }) {
        // The gun is on the exclusion list, so the cases about its price have to pass an empty
        // one.
        EXPECT_EQ(buildchecks::checkBuild(c.place, c.occupied, c.tower,
                                          c.exclude ? excluded : std::vector<std::string>{}, c.money),
                  c.refusal)
            << c.what;
    }
    EXPECT_EQ(buildchecks::buildPrice("gun"), 70u);
    EXPECT_TRUE(buildchecks::isLocked("cannon"));
    EXPECT_FALSE(buildchecks::isLocked("gun"));
    // A passed level count that reaches the unlock level opens the tower.
    UserData::shared().tower_upgradeLevel("cannon", 1);
    // The cannon costs 30, so this amount passes only if money equal to the price is enough and
    // the lock is gone.
    EXPECT_EQ(buildchecks::checkBuild(active.ptr(), false, "cannon", {}, 30), Refusal::none);
}

// An upgrade costs the price of the level it leads to: with costs 70, 100, 150, level 1 pays 100
// and level 2 pays 150. Level 3 is the gun's maxlevel, so even 500 does not help.
TEST_F(BuildTest, UpgradeSellAndDigChecks) {
    const Unit::Pointer first = tower("gun", 1);
    const Unit::Pointer second = tower("gun", 2);
    const Unit::Pointer top = tower("gun", 3);
    const Unit::Pointer base = tower("keep", 1);
    struct UpgradeCase {
        const char* what;
        const Unit* tower;
        int money;
        Refusal refusal;
    };
    for (const UpgradeCase& c : std::vector<UpgradeCase>{
             {"no tower", nullptr, 500, Refusal::noTower},
             {"top level", top.ptr(), 500, Refusal::topLevel},
             {"level 2 costs 150", second.ptr(), 149, Refusal::unaffordable},
             {"level 2 affordable", second.ptr(), 150, Refusal::none},
             {"level 1 costs 100", first.ptr(), 100, Refusal::none},
         }) {
        EXPECT_EQ(buildchecks::checkUpgrade(c.tower, c.money), c.refusal) << c.what;
    }
    EXPECT_EQ(buildchecks::upgradePrice(*first), 100u);

    struct SellCase {
        const char* what;
        const Unit* tower;
        int levelIndex;
        Refusal refusal;
    };
    // The keep is tried at index 3 so that the first-level rule cannot be what refuses it.
    for (const SellCase& c : std::vector<SellCase>{
             {"no tower", nullptr, 3, Refusal::noTower},
             {"the first level offers no sale", second.ptr(), 0, Refusal::noSaleOnFirstLevel},
             {"the base", base.ptr(), 3, Refusal::base},
             {"any other level", second.ptr(), 1, Refusal::none},
         }) {
        EXPECT_EQ(buildchecks::checkSell(c.tower, c.levelIndex), c.refusal) << c.what;
    }

    const TowerPlace::Pointer active = TowerPlace::create(TowerPlaseDef{});
    const TowerPlace::Pointer inactive = TowerPlace::create(TowerPlaseDef{Point(5, 6), false, 2.f, "dig"});
    struct DigCase {
        const char* what;
        const TowerPlace* place;
        int money;
        Refusal refusal;
    };
    // Digging needs an inactive place, the reverse of building. The catalogue's digcost is 50, so
    // 49 is refused and 50 is enough.
    for (const DigCase& c : std::vector<DigCase>{
             {"no place", nullptr, 500, Refusal::noPlace},
             {"already active", active.ptr(), 500, Refusal::notInactive},
             {"one short of the dig price", inactive.ptr(), 49, Refusal::unaffordable},
             {"the dig price", inactive.ptr(), 50, Refusal::none},
         }) {
        EXPECT_EQ(buildchecks::checkDig(c.place, c.money), c.refusal) << c.what;
    }
}

// The insert reports whether the text was new, so two refusals sharing a text fail. The list is
// written by hand: a new refusal is covered only once it is added here.
TEST(BuildChecks, EveryRefusalHasItsOwnText) {
    std::set<std::string> texts;
    for (Refusal refusal :
         {Refusal::noPlace, Refusal::inactivePlace, Refusal::occupiedPlace, Refusal::excluded,
          Refusal::locked, Refusal::unaffordable, Refusal::noTower, Refusal::topLevel,
          Refusal::noSaleOnFirstLevel, Refusal::base, Refusal::notInactive}) {
        const std::string text = buildchecks::refusalText(refusal);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
    // No refusal gives an empty string rather than null, so the result can be used as text without
    // a test.
    EXPECT_STREQ(buildchecks::refusalText(Refusal::none), "");
}

// The inactive flag and the radius of 2.5 differ from the defaults of true and 1 checked at the
// end, so a field that was not taken over would show.
TEST(TowerPlaceFromDefinition, TakesEveryFieldOfTheDefinition) {
    const TowerPlace::Pointer made = TowerPlace::create(TowerPlaseDef{Point(5, 6), false, 2.5f, "corner"});
    EXPECT_EQ(made->getPosition(), Point(5, 6));
    EXPECT_FALSE(made->getActive());
    EXPECT_FLOAT_EQ(made->getRateRadius(), 2.5f);
    EXPECT_EQ(made->getName(), "corner");
    const TowerPlace::Pointer plain = TowerPlace::create(TowerPlaseDef{});
    EXPECT_TRUE(plain->getActive());
    EXPECT_FLOAT_EQ(plain->getRateRadius(), 1.f);
}

} // namespace
} // namespace sw::test
