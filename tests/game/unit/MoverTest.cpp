/*
 * Walks a Mover along routes frame by frame and checks where it goes, which way it faces and what
 * it reports. setRoute() copies the route, shifts its points by random jitter and jumps to the
 * first one; update() then consumes waypoints from the front and steps towards the goal, reporting
 * positions, triggers and the end of the route through callbacks. The jitter comes from a shared
 * random stream, so tests that depend on its values call seedRandomness() before setRoute().
 * Facing is tested apart from walking, through setDirection() and setLocation().
 */
#include "game/unit/Mover.h"
#include "support/LogCapture.h"
#include "system/Random.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace sw {
namespace {

// The points keep the default trigger, radius and dynamic link; tests that need others set them on
// the result.
Route route(const std::vector<Point>& points) {
    return Route(points.begin(), points.end());
}

struct SpeedCase {
    const char* name;
    Point to;
    float perFrame;
};

class MoverSpeed : public ::testing::TestWithParam<SpeedCase> {};

// The perspective factor (|dir.x| + 1) / 2 at velocity 100 and dt 0.02 (a step of 2): full
// speed horizontally, half vertically, about 1.71 along a diagonal. The jitter of at most 2
// points bends a 1000-point leg by at most 0.003 of a point per frame.
TEST_P(MoverSpeed, StepLengthFollowsTheDirection) {
    seedRandomness(7);
    Mover mover;
    mover.setVelocity(100);
    mover.setRoute(route({{0, 0}, GetParam().to}));
    for (int frame = 0; frame < 5; ++frame) {
        // Measured from one frame to the next, so the jittered start does not enter the result.
        const Point before = mover.getPosition();
        mover.update(0.02f);
        EXPECT_NEAR((mover.getPosition() - before).length(), GetParam().perFrame, 0.003) << frame;
    }
}

// For the diagonal dir.x is 0.7071, so the factor is (0.7071 + 1) / 2 = 0.8536, and twice that is
// 1.7071.
INSTANTIATE_TEST_SUITE_P(Directions, MoverSpeed,
                         ::testing::Values(SpeedCase{"right", {1000, 0}, 2.f},
                                           SpeedCase{"left", {-1000, 0}, 2.f},
                                           SpeedCase{"up", {0, 1000}, 1.f},
                                           SpeedCase{"down", {0, -1000}, 1.f},
                                           SpeedCase{"diagonal", {1000, 1000}, 1.7071068f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Direction of length 1 for an angle in degrees. Angles run clockwise while y grows upwards, so
// the sine is negated: 90 gives about (0, -1), straight down.
Point towards(float degrees) {
    const double radians = degrees * M_PI / 180.0;
    return Point(float(std::cos(radians)), float(-std::sin(radians)));
}

struct FacingCase {
    const char* name;
    std::vector<unsigned> allowed;
    unsigned thresold;
    float degrees;
    unsigned expected;
};

class MoverFacing : public ::testing::TestWithParam<FacingCase> {};

// Angles clockwise from +x with y up; the windows are strict, a window below 0 wraps through
// 360, and the first matching window in list order wins. No match keeps the facing (77).
TEST_P(MoverFacing, FirstMatchingWindowWins) {
    const FacingCase& c = GetParam();
    Mover mover;
    mover.setAllowAngles(c.allowed);
    mover.setAngleThresold(c.thresold);
    // 77 is in none of the lists of allowed angles, so finding it afterwards shows that no window
    // matched.
    mover.setCurrentAngle(77);
    mover.setDirection(towards(c.degrees));
    EXPECT_EQ(mover.getCurrentAngle(), c.expected);
}

const std::vector<unsigned> kFour{0, 90, 180, 270};

// With a thresold of 45 the window of 0 runs from -45 to 45, so 44 is inside, and 316 counts as
// -44. 315 is the edge of both 0 and 270 and belongs to neither. 20 degrees lies in the windows of
// 0 and of 30 alike, so there the list order decides.
INSTANTIATE_TEST_SUITE_P(Windows, MoverFacing,
                         ::testing::Values(FacingCase{"exactly45MatchesNothing", kFour, 45, 45, 77},
                                           FacingCase{"at44Faces0", kFour, 45, 44, 0},
                                           FacingCase{"at316FacesZeroThroughTheWrap", kFour, 45, 316, 0},
                                           FacingCase{"at315MatchesNothing", kFour, 45, 315, 77},
                                           FacingCase{"down", kFour, 45, 90, 90},
                                           FacingCase{"up", kFour, 45, 270, 270},
                                           FacingCase{"left", kFour, 45, 180, 180},
                                           FacingCase{"listOrderFirst", {0, 30}, 45, 20, 0},
                                           FacingCase{"listOrderSecond", {30, 0}, 45, 20, 30},
                                           FacingCase{"noAnglesKeepsFacing", {}, 45, 20, 77},
                                           FacingCase{"zeroThresoldMatchesNothing", kFour, 0, 90, 77}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mover, LoadTruncatesTheThresoldAndReadsTheAngles) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<mover><params><allowangles value="0,90,180,270"/><thresold value="45.9"/></params></mover>)"));
    Mover mover;
    mover.load(doc.document_element());
    EXPECT_EQ(mover.getAllowAngles(), kFour);
    EXPECT_EQ(mover.getAngleThresold(), 45u);
    // Truncated to 45, the window of 0 still leaves out exactly 45 degrees.
    mover.setCurrentAngle(77);
    mover.setDirection(towards(45));
    EXPECT_EQ(mover.getCurrentAngle(), 77u);
}

// A bad angle becomes 0 and keeps its place in the list, and it must not wrap round to a huge
// unsigned number.
TEST(Mover, NegativeDegreesAreAContentErrorAndReadZero) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<mover><params><allowangles value="90,-5"/><thresold value="-3"/></params></mover>)"));
    test::LogCapture log;
    Mover mover;
    mover.load(doc.document_element(), "ini/units/my_mytest.xml");
    EXPECT_EQ(mover.getAllowAngles(), (std::vector<unsigned>{90, 0}));
    EXPECT_EQ(mover.getAngleThresold(), 0u);
    EXPECT_TRUE(log.contains("[ini/units/my_mytest.xml] /mover/params/thresold/@value"));
    EXPECT_TRUE(log.contains("[-5] is no number of degrees"));
}

// Records what a mover reports.
struct Recorder {
    std::vector<Point> positions;
    int finished = 0;
    std::vector<std::string> triggers;

    // The callbacks hold the address of this recorder, so it must stay in place for as long as the
    // mover can report.
    void attach(Mover& mover) {
        mover.setOnChangePosition([this](const Point& p) { positions.push_back(p); });
        mover.setOnFinish([this] { ++finished; });
        mover.setTrigerNotifier([this](const std::string& text) { triggers.push_back(text); });
    }
};

TEST(Mover, EmptyRouteFinishesAtOnceWithoutMoving) {
    Mover mover;
    Recorder recorder;
    recorder.attach(mover);
    mover.setLocation({5, 6});
    // setLocation() reports a position of its own, which must not count against the empty route.
    recorder.positions.clear();
    mover.setVelocity(100);
    mover.setRoute({});
    EXPECT_EQ(recorder.finished, 1);
    mover.update(0.25f);
    EXPECT_EQ(recorder.finished, 1) << "an empty route reports its end once";
    EXPECT_TRUE(recorder.positions.empty());
    EXPECT_EQ(mover.getPosition(), Point(5, 6));
}

TEST(Mover, OnePointRouteJumpsThereThenFinishesWithoutMoving) {
    seedRandomness(3);
    Mover mover;
    Recorder recorder;
    recorder.attach(mover);
    mover.setVelocity(100);
    mover.setRoute(route({{200, 300}}));
    // The jump to the first point happens inside setRoute() and is reported once; the end of the
    // route is left to the next update().
    ASSERT_EQ(recorder.positions.size(), 1u);
    const Point start = mover.getPosition();
    EXPECT_NEAR(start.x, 200, 2);
    EXPECT_NEAR(start.y, 300, 2);
    EXPECT_EQ(recorder.finished, 0);
    mover.update(0.25f);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(mover.getPosition(), start);
    EXPECT_TRUE(mover.getRoute().empty());
    mover.update(0.25f);
    EXPECT_EQ(recorder.finished, 1);
}

TEST(Mover, ZeroStepConsumesNothingAndStaysPut) {
    seedRandomness(3);
    Mover mover;
    Recorder recorder;
    recorder.attach(mover);
    mover.setRoute(route({{0, 0}, {100, 0}}));
    const Point start = mover.getPosition();
    // Two ways to get a step of 0: no velocity, then no time. The unit stands exactly on the first
    // waypoint, yet a distance of 0 is not less than a step of 0, so the point stays in the route.
    for (float dt : {0.25f, 0.f}) {
        mover.setVelocity(dt == 0 ? 100.f : 0.f);
        mover.update(dt);
        EXPECT_EQ(mover.getRoute().size(), 2u);
        EXPECT_EQ(mover.getPosition(), start);
    }
    EXPECT_EQ(recorder.finished, 0);
}

// Waypoints within one nominal step are consumed; at the end the unit takes one last step
// towards the final point, past it, and then reports the end once.
TEST(Mover, RouteEndTakesOneLastStepThenFinishesOnce) {
    seedRandomness(11);
    Mover mover;
    Recorder recorder;
    recorder.attach(mover);
    mover.setVelocity(64);
    mover.setRoute(route({{0, 0}, {100, 0}}));
    // Read from the mover's own copy to include the jitter, and read now because the route is
    // empty once the end is reached.
    const Point end = mover.getRoute().back().position;
    int frames = 0;
    while (recorder.finished == 0 && frames < 1000) {
        mover.update(0.125f);
        ++frames;
    }
    ASSERT_EQ(recorder.finished, 1);
    // 8 points a frame at nearly full speed: 13 frames reach within a step of the end.
    EXPECT_EQ(frames, 13);
    // Twelve frames cover about 96 points. In the thirteenth the end is less than a step away and
    // is consumed, but the unit still walks its full 8 points, so it overshoots by less than one
    // step.
    EXPECT_GT(mover.getPosition().x, end.x);
    EXPECT_LT(mover.getPosition().x, end.x + 8.01f);
    mover.update(0.125f);
    EXPECT_EQ(recorder.finished, 1);
}

TEST(Mover, JitterStaysWithinTwoPointsAndDiffersBetweenUnits) {
    seedRandomness(5);
    const Route shared = route({{10, 10}, {500, 10}, {500, 400}, {40, 400}});
    std::set<std::pair<float, float>> starts;
    for (int unit = 0; unit < 200; ++unit) {
        Mover mover;
        mover.setRoute(shared);
        ASSERT_EQ(mover.getRoute().size(), shared.size());
        for (std::size_t i = 0; i < shared.size(); ++i) {
            const Point offset = mover.getRoute()[i].position - shared[i].position;
            EXPECT_LE(std::fabs(offset.x), 2.f);
            EXPECT_LE(std::fabs(offset.y), 2.f);
        }
        starts.emplace(mover.getPosition().x, mover.getPosition().y);
    }
    // Exact pairs are compared, so two units would have to draw the same x and the same y to share
    // a start.
    EXPECT_EQ(starts.size(), 200u);
}

// Point by point in route order, x before y, so a replay with the same seed walks the same
// jittered route.
TEST(Mover, JitterIsDrawnPointByPointXThenY) {
    seedRandomness(9);
    std::vector<float> draws;
    for (int i = 0; i < 4; ++i) {
        // Maps a draw from 0 to 2^31 - 1 onto offsets from -2 to 2: 0 gives -2, and 2^30 gives 0.5
        // of the range and so an offset of 0.
        draws.push_back(2.f * (2.f * static_cast<float>(lrand48()) / 2147483648.f - 1.f));
    }
    // Rewinds the stream, so setRoute() gets the same four numbers that were just drawn by hand.
    seedRandomness(9);
    Mover mover;
    mover.setRoute(route({{0, 0}, {100, 50}}));
    EXPECT_EQ(mover.getRoute()[0].position, Point(draws[0], draws[1]));
    EXPECT_EQ(mover.getRoute()[1].position, Point(100 + draws[2], 50 + draws[3]));
}

struct TriggerCase {
    const char* name;
    int count;
    // A negative value means that no exact number is expected and the distances are checked
    // instead.
    int expectedFires;
};

class MoverTrigger : public ::testing::TestWithParam<TriggerCase> {};

// A trigger on the second waypoint, radius 50, approached at 8 points a frame (16 along the
// straight leg at dt 0.25): count 1 fires once, on the first frame within 50 points; a
// negative count fires on every frame inside the radius while the point is the goal.
TEST_P(MoverTrigger, FiresWhileTheGoalIsInsideItsRadius) {
    seedRandomness(2);
    Route shared = route({{0, 0}, {200, 0}, {400, 0}});
    shared[1].trigger = GetParam().count;
    shared[1].radius = 50;
    shared[1].message = "event:boom";
    Mover mover;
    Recorder recorder;
    recorder.attach(mover);
    mover.setVelocity(64);
    std::vector<float> distances;
    // Takes the place of the notifier from attach(), so it has to store the text itself along with
    // the distance.
    mover.setTrigerNotifier([&](const std::string& text) {
        recorder.triggers.push_back(text);
        // The front of the route is the current goal, still in place while its trigger fires. The
        // leg is almost horizontal, so the difference in x serves as the distance.
        distances.push_back(mover.getRoute().front().position.x - mover.getPosition().x);
    });
    mover.setRoute(shared);
    for (int frame = 0; frame < 200 && recorder.finished == 0; ++frame) {
        mover.update(0.25f);
    }
    ASSERT_EQ(recorder.finished, 1);
    if (GetParam().expectedFires >= 0) {
        EXPECT_EQ(int(recorder.triggers.size()), GetParam().expectedFires);
    } else {
        // Every frame from the first within 50 points to the one that consumes the point:
        // 16 points apart, the last one less than a step away.
        ASSERT_GE(recorder.triggers.size(), 3u);
        for (std::size_t i = 1; i < distances.size(); ++i) {
            EXPECT_NEAR(distances[i - 1] - distances[i], 16.f, 0.01f);
        }
        EXPECT_LT(distances.back(), 16.f);
    }
    for (const std::string& text : recorder.triggers) {
        EXPECT_EQ(text, "event:boom");
    }
    for (float distance : distances) {
        EXPECT_LE(distance, 50.f);
    }
    if (!distances.empty()) {
        // One step earlier the goal was still more than 50 away, so the first shot of the trigger
        // comes at more than 34; the extra 0.1 allows for rounding.
        EXPECT_GT(distances.front(), 50.f - 16.1f) << "the first frame within the radius";
    }
    EXPECT_EQ(shared[1].trigger, GetParam().count) << "the route handed in is not counted down";
}

INSTANTIATE_TEST_SUITE_P(Counts, MoverTrigger,
                         ::testing::Values(TriggerCase{"once", 1, 1}, TriggerCase{"twice", 2, 2},
                                           TriggerCase{"never", 0, 0}, TriggerCase{"everyFrame", -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mover, EachUnitCountsTriggersInItsOwnCopy) {
    seedRandomness(2);
    Route shared = route({{0, 0}, {100, 0}});
    shared[1].trigger = 1;
    // Larger than the whole leg, so the trigger is in range as soon as its point becomes the goal.
    shared[1].radius = 1000;
    shared[1].message = "m";
    int fired = 0;
    for (int unit = 0; unit < 3; ++unit) {
        Mover mover;
        mover.setVelocity(64);
        mover.setTrigerNotifier([&](const std::string&) { ++fired; });
        mover.setRoute(shared);
        // 40 frames of 16 points go far beyond the 100-point leg, so each mover finishes its
        // route.
        for (int frame = 0; frame < 40; ++frame) {
            mover.update(0.25f);
        }
    }
    // If the count were shared, the first mover would use it up and the total would be 1.
    EXPECT_EQ(fired, 3);
}

// The notifier calls setRoute() from inside update(), which replaces the route being walked. The
// update must not go on with the old waypoints after the callback returns.
TEST(Mover, TriggerThatSetsANewRouteLeavesTheOldOneAlone) {
    seedRandomness(2);
    Route first = route({{0, 0}, {100, 0}});
    first[1].trigger = 1;
    first[1].radius = 1000;
    Mover mover;
    mover.setVelocity(64);
    mover.setTrigerNotifier([&](const std::string&) { mover.setRoute(route({{500, 500}, {900, 500}})); });
    mover.setRoute(first);
    mover.update(0.25f);
    ASSERT_EQ(mover.getRoute().size(), 2u);
    // The tolerance covers the jitter alone. A further step of 16 points along the new route in
    // the same frame would exceed it.
    EXPECT_NEAR(mover.getPosition().x, 500, 2);
    EXPECT_NEAR(mover.getRoute().back().position.x, 900, 2);
}

// A dynamic point is steered to where the followed position is now, not where it was.
TEST(Mover, DynamicGoalFollowsTheCurrentPosition) {
    seedRandomness(4);
    Point followed(0, -1000);
    Route r = route({{0, 0}, {1000, 0}});
    // The point keeps the address, and so does the copy made by setRoute(), so followed must
    // outlive the walk and later changes to it are seen.
    r[1].setDynamicPoint(&followed);
    Mover mover;
    mover.setVelocity(100);
    mover.setRoute(r);
    const Point start = mover.getPosition();
    mover.update(0.25f);
    // The nominal step is 100 * 0.25 = 25 points, halved for a vertical heading. The point's own
    // position (1000, 0) would have led to the right instead.
    EXPECT_NEAR(mover.getPosition().y - start.y, -12.5f, 0.1f) << "heading down at half speed";
    // Placed level with the unit, so the new heading is purely horizontal and the whole 25 points
    // show up in x.
    followed = Point(start.x + 1000, mover.getPosition().y);
    const Point before = mover.getPosition();
    mover.update(0.25f);
    EXPECT_NEAR(mover.getPosition().x - before.x, 25.f, 0.1f) << "now heading right at full speed";
    EXPECT_NEAR(mover.getPosition().y, before.y, 0.1f);
}

TEST(Mover, RoutePointMoveDropsTheSourcesDynamicLink) {
    Point followed(3, 4);
    RoutePoint point(Point(1, 2));
    point.setDynamicPoint(&followed);
    RoutePoint copy(point);
    EXPECT_TRUE(copy.isDynamic());
    EXPECT_EQ(copy.getDynamic(), followed);
    RoutePoint moved(std::move(point));
    EXPECT_TRUE(moved.isDynamic());
    // Reading the source after the move is intended here: it must have let go of the followed
    // position, whereas the copy above left its source linked.
    EXPECT_FALSE(point.isDynamic());
    point = Point(7, 8);
    EXPECT_EQ(point.position, Point(7, 8));
    RoutePoint unfollowing;
    unfollowing.position = Point(5, 5);
    unfollowing.setDynamicPoint(nullptr);
    EXPECT_FALSE(unfollowing.isDynamic());
}

TEST(Mover, JumpFacesTheWayItMovedAndReportsThePosition) {
    Mover mover;
    Recorder recorder;
    recorder.attach(mover);
    mover.setAllowAngles(kFour);
    mover.setAngleThresold(45);
    // Starting from the origin, this moves straight down, which is 90 degrees clockwise from +x.
    mover.setLocation({0, -100});
    EXPECT_EQ(mover.getCurrentAngle(), 90u);
    mover.setLocation({0, -100});
    EXPECT_EQ(mover.getCurrentAngle(), 90u) << "a jump of length 0 keeps the facing";
    mover.setLocation({-50, -100});
    EXPECT_EQ(mover.getCurrentAngle(), 180u);
    // The jump of length 0 is reported as well, although it turns nothing.
    EXPECT_EQ(recorder.positions.size(), 3u);
}

TEST(Mover, RandomAngleIsOneOfTheAllowedOnes) {
    Mover mover;
    // With no allowed angles there is nothing to choose from, and the result is 0.
    EXPECT_EQ(mover.getRandomAngle(), 0u);
    mover.setAllowAngles({10, 20, 30});
    seedRandomness(1);
    std::set<unsigned> seen;
    // Many more draws than angles, so each of the three should turn up, and the fixed seed makes
    // the outcome the same in every run.
    for (int i = 0; i < 100; ++i) {
        seen.insert(mover.getRandomAngle());
    }
    EXPECT_EQ(seen, (std::set<unsigned>{10, 20, 30}));
}

} // namespace
} // namespace sw
