// The tower place as the board sees it: where it is, whether it takes a tower, its range
// factor, its name and its kept cost.
#include "game/TowerPlace.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Adds nothing to the engine fixture, whose running scene serves as the parent node in the last
// test.
class TowerPlaceTest : public test::EngineTest {};

TEST_F(TowerPlaceTest, TakesItsDefinitionsValuesWithTheDefinitionsDefaults) {
    struct Case {
        TowerPlace::Pointer place;
        Point position;
        bool active;
        float rateRadius;
        const char* name;
    };
    // The first row passes only a position and so shows the defaults; the second passes every
    // argument. The cost is no argument of create() and starts at 0 in both.
    const Case cases[] = {
        {TowerPlace::create(Point(120, 340)), {120, 340}, true, 1.f, ""},
        {TowerPlace::create(Point(-4, 0.5f), false, 1.25f, "place_bridge"),
         {-4, 0.5f},
         false,
         1.25f,
         "place_bridge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.place);
        EXPECT_EQ(c.place->getPosition(), c.position);
        EXPECT_EQ(c.place->getActive(), c.active);
        EXPECT_EQ(c.place->getRateRadius(), c.rateRadius);
        EXPECT_EQ(c.place->getName(), c.name);
        EXPECT_EQ(c.place->getCost(), 0u);
    }
}

TEST_F(TowerPlaceTest, DiggingActivatesAnInactivePlaceOnly) {
    TowerPlace::Pointer place = TowerPlace::create(Point(10, 10), false);
    place->setActive(false);
    EXPECT_FALSE(place->getActive()) << "an inactive place may be told so again";
    place->setActive(true);
    EXPECT_TRUE(place->getActive());
    // The check looks at the current state and not at the argument, so an active place refuses
    // true here and false below. The death test runs its statement in a child process, so this one
    // carries on.
    EXPECT_DEATH(place->setActive(true), "_active == false");
    EXPECT_DEATH(TowerPlace::create(Point(0, 0))->setActive(false), "_active == false");
}

TEST_F(TowerPlaceTest, RangeFactorAndCostChangeAndTheNodeBelongsToTheMap) {
    TowerPlace::Pointer place = TowerPlace::create(Point(300, 200), true, 1.f, "p1");
    place->setRateRadius(0.75f);
    place->setCost(40);
    EXPECT_EQ(place->getRateRadius(), 0.75f);
    EXPECT_EQ(place->getCost(), 40u);

    runningScene()->addChild(place.ptr());
    EXPECT_EQ(place->getParent(), runningScene());
    // A raw pointer that holds no reference: once "place" is cleared, the parent's reference keeps
    // the node alive. It must not be used after removeFromParent().
    TowerPlace* kept = place.ptr();
    place = nullptr;
    EXPECT_EQ(kept->getName(), "p1") << "the map holds its own reference";
    kept->removeFromParent();
}

} // namespace
} // namespace sw
