// Flights: when a straight bullet arrives, where an arc passes, the arc's drawn duration, the
// spread of the aim point, and the drawing order and rotation along the way.
#include "BulletFixture.h"

#include "GeometryUtils.h"
#include "common.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// One shot from the origin at a target that stands still. `dt` is the length of an update in
// seconds, `frame` the 1-based update in which the bullet must enter its death state, and `hit`
// tells whether the target loses the gun's 30 damage.
struct LineCase {
    const char* name;
    float velocity;
    float radius;
    Point aim;
    float dt;
    int frame;
    bool hit;
};

// The hit test is strict ("< radius") while the arrival test is not ("≤ radius"): a bullet of
// radius 0 lands on the point and still misses.
const LineCase kLineCases[] = {
    {"300 a second to a point 100 away at 60 fps: within 10 on frame 19 (about 0.3 s)", 300, 10,
     Point(100, 0), 1.f / 60, 19, true},
    {"at 60 frames a second against a target 99 away: 9 left on frame 19, a hit", 300, 10, Point(99, 0),
     1.f / 60, 19, true},
    {"100 points in quarter seconds: 75, then the last 25 exactly, then the test", 300, 10, Point(100, 0),
     0.25f, 3, true},
    {"84.9 points: inside the radius after the first step", 300, 10, Point(84.9f, 0), 0.25f, 2, true},
    {"85.5 points: half a point outside the radius after the first step", 300, 10, Point(85.5f, 0), 0.25f, 3,
     true},
    {"exactly the radius away at launch: it arrives, and misses", 300, 10, Point(10, 0), 0.25f, 1, false},
    {"faster: 100 points in one step", 400, 10, Point(100, 0), 0.25f, 2, true},
    {"radius 0 lands exactly on a straight line", 300, 0, Point(100, 0), 0.25f, 3, false},
    {"radius 0 lands exactly on a slant", 70, 0, Point(70.3f, -33.7f), 0.25f, 6, false},
};

// An update tests for arrival first and moves the bullet only if it is still outside the radius,
// so a landing shows one frame later. On the slant the aim is about 77.96 away and a step is 70 ·
// 0.25 = 17.5: four steps cover 70, the fifth the last 7.96, and frame 6 finds the distance 0.
TEST_F(BulletTest, LineBulletArrivesOnTheFrameItComesWithinItsRadius) {
    for (const LineCase& row : kLineCases) {
        SCOPED_TRACE(row.name);
        const Unit::Pointer gun = shooter(30);
        const Unit::Pointer runner = target(row.aim);
        const std::string path = writeBullet("shell", "radius=\"" + toStr(row.radius) + "\" velocity=\"" +
                                                          toStr(row.velocity) + "\"");
        const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 0));
        ASSERT_TRUE(bullet);
        EXPECT_EQ(flyUntilDeath(*bullet, row.dt), row.frame);
        // With a larger radius the bullet may stop short: in the 84.9 row it ends at x = 75, since
        // the 9.9 left are already inside 10.
        if (row.radius == 0) {
            EXPECT_EQ(bullet->getPosition(), row.aim) << "no rounding left between the bullet and its aim";
        }
        EXPECT_EQ(runner->getCurrentHealth(), row.hit ? 70.f : 100.f);
        // A miss enters the same death state as a hit, so the state cannot tell them apart; the
        // health and this mark can.
        EXPECT_EQ(bullet->count("on_die"), row.hit ? 1 : 0);
        // Both units were added to the battle for this row, and they leave it so that they do not
        // pile up over the table.
        runner->removeFromParent();
        gun->removeFromParent();
    }
}

// From here the unit direction times the distance falls 1.5e-5 short of the aim in x: a step
// that covers the rest must land on the aim itself, or a bullet of radius 0 never arrives.
TEST_F(BulletTest, LineBulletLandsOnTheAimWhereTheDirectionRounds) {
    const Point start(449.972961f, 781.52832f);
    const Point aim(57.6097565f, 3104.37939f);
    const Unit::Pointer gun = shooter(30);
    const Unit::Pointer runner = target(aim);
    // One step of 20000 · 0.25 = 5000 is longer than the distance of about 2356, so the first
    // update has to end on the aim instead of flying past it.
    const std::string path = writeBullet("shell", R"(radius="0" velocity="20000")");
    const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), start);
    ASSERT_TRUE(bullet);
    bullet->update(0.25f);
    EXPECT_EQ(bullet->getPosition(), aim);
    // The arrival test comes with the update after the landing. At radius 0 it passes only for a
    // distance of exactly 0.
    bullet->update(0.25f);
    EXPECT_EQ(bullet->getCurrentStateId(), MachineUnit::state_death);
}

TEST_F(BulletTest, LineBulletStepsTowardTheAimAndFacesTheTarget) {
    const Unit::Pointer gun = shooter();
    // The body part sits 100 above the runner's position, which keeps the point aimed at, (300,
    // -300), apart from the point faced, (300, -400).
    const Unit::Pointer runner = target(Point(300, -400), {"body:0x100"});
    const std::string path = writeBullet("rocket", R"(radius="5" velocity="200" bodypart="body")");
    const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 0), 45);
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getRotation(), 45) << "the launch rotation until the first frame";
    EXPECT_EQ(bullet->getLocalZOrder(), 0) << "additionalZorder - y at the start";
    EXPECT_EQ(bullet->getAimPoint(), Point(300, -300));

    bullet->update(0.25f);
    // 50 points along (300, -300): (35.355, -35.355), facing the target itself, not the aim.
    EXPECT_NEAR(bullet->getPositionX(), 35.355f, 1e-3f);
    EXPECT_NEAR(bullet->getPositionY(), -35.355f, 1e-3f);
    // The rotation is taken after the step. From the new position the runner is about (264.6,
    // -364.6) away, some 54 degrees below the horizontal, against 45 for the line to the aim.
    EXPECT_NEAR(bullet->getRotation(), getDirectionByVector(Point(300, -400) - bullet->getPosition()), 1e-4f);
    EXPECT_GT(bullet->getRotation(), 45) << "below the line to the aim point, so turned further down";
    // The order follows y during the flight: 0 - (-35.355), held as the whole number 35.
    EXPECT_EQ(bullet->getLocalZOrder(), 35) << "lower on the map, drawn in front";
}

// A sample of the arc after one more update. `t` is the fraction of the flight, which equals the
// seconds flown because the duration is 1; it serves as the label of a failure.
struct ArcPoint {
    float t;
    Point position;
};

TEST_F(BulletTest, ArcOfDefaultHeightPassesTwoHundredAboveTheChordAtItsMiddle) {
    const Unit::Pointer gun = shooter();
    const Unit::Pointer runner = target(Point(400, 100));
    const std::string path =
        writeBullet("mortarshell", R"(radius="50" trajectory="parabolic" parabolicduration="1")");
    const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 0));
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getTrajectory(), Bullet::Trajectory::parabolic);
    EXPECT_EQ(bullet->getParabolicHeight(), 200);

    // start + (aim − start)·t, raised by 200·(1 − (2t − 1)²).
    const ArcPoint kArc[] = {
        {0.25f, Point(100, 25 + 150)},
        {0.5f, Point(200, 50 + 200)},
        {0.75f, Point(300, 75 + 150)},
        {1.f, Point(400, 100)},
    };
    float lastRotation = 0;
    // Four updates of 0.25 s take t from 0.25 to 1. At t = 0.25 the raise is 200 · (1 - 0.25) =
    // 150 over a chord height of 25, so y is 175.
    for (const ArcPoint& point : kArc) {
        SCOPED_TRACE(point.t);
        // Read before the update, so the last pass also shows that reaching t = 0.75 did not end
        // the flight.
        EXPECT_EQ(bullet->getCurrentStateId(), MachineUnit::state_readyfire) << "still in flight";
        const Point before = bullet->getPosition();
        bullet->update(0.25f);
        EXPECT_FLOAT_EQ(bullet->getPositionX(), point.position.x);
        EXPECT_FLOAT_EQ(bullet->getPositionY(), point.position.y);
        // Along the travel, not toward the target.
        EXPECT_FLOAT_EQ(bullet->getRotation(), getDirectionByVector(bullet->getPosition() - before));
        lastRotation = bullet->getRotation();
    }
    EXPECT_GT(lastRotation, 0) << "coming down at the end";
    // An arc ends in the same update that brings t to 1, without the extra arrival frame of a line
    // bullet.
    EXPECT_EQ(bullet->getCurrentStateId(), MachineUnit::state_death) << "landed at t = 1";
    EXPECT_EQ(runner->getCurrentHealth(), 95);
}

TEST_F(BulletTest, ArcHeightAndSkyDrawingOrderComeFromTheDescription) {
    const Unit::Pointer gun = shooter();
    const Unit::Pointer runner = target(Point(100, 0));
    const std::string path = writeBullet(
        "lob",
        R"(radius="5" trajectory="parabolic" parabolicheight="50" parabolicduration="2" unitlayer="sky" additionalZorder="7")");
    // Created without the board, because handing a bullet to the board changes its drawing order
    // before the test could read it.
    const Bullet::Pointer made = Bullet::create(path, gun.ptr(), runner.ptr(), 0, Point(0, 300));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getLocalZOrder(), 9007) << "sky bullets above the map from the start";
    made->clear();
    // The board shows a unit it is handed at additionalZorder - y; the first frame puts it back.
    const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 300));
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getLocalZOrder(), 7 - 300);
    // Half of the two seconds gives t = 0.5: the chord is at (50, 150) and the raise is the full
    // 50. An order that followed y would now be 7 - 200, so 9007 shows that the sky layer leaves y
    // out.
    bullet->update(1);
    EXPECT_FLOAT_EQ(bullet->getPositionX(), 50);
    EXPECT_FLOAT_EQ(bullet->getPositionY(), 150 + 50);
    EXPECT_EQ(bullet->getLocalZOrder(), 9007);
    bullet->update(1);
    EXPECT_EQ(bullet->getPosition(), Point(100, 0));
    EXPECT_EQ(bullet->getCurrentStateId(), MachineUnit::state_death);
}

// The number of lrand48 draws creating a bullet takes, as the next draw tells.
int drawsTaken(std::uint64_t seed, const std::function<void()>& create) {
    seedRandomness(seed);
    create();
    // The generator now stands just past the draws that `create` used, so this value marks the
    // place reached in the sequence of that seed.
    const long next = lrand48();
    seedRandomness(seed);
    // Replays the sequence and counts the values before the marked one: after 3 draws `next` is
    // the fourth value, and the loop returns 3. It can tell up to 7 draws, and it relies on the
    // first values of the seed differing from one another.
    for (int draws = 0; draws < 8; ++draws) {
        if (lrand48() == next) {
            return draws;
        }
    }
    // Not found within the replayed values. No expected count is negative, so the caller's check
    // fails.
    return -1;
}

TEST_F(BulletTest, DefaultArcDurationIsDrawnPerBulletWithinPointFourOfOneSecond) {
    const Unit::Pointer gun = shooter();
    const Unit::Pointer runner = target(Point(400, 0));
    const std::string path = writeBullet("mortarshell", R"(radius="50" trajectory="parabolic")");
    seedRandomness(23);
    // Both start outside the range of 0.6 to 1.4, so the first duration replaces them.
    float low = 2;
    float high = 0;
    double sum = 0;
    for (int i = 0; i < 1000; ++i) {
        const Bullet::Pointer bullet = Bullet::create(path, gun.ptr(), runner.ptr(), 0, Point(0, 0));
        ASSERT_TRUE(bullet);
        const float duration = bullet->getParabolicDuration();
        ASSERT_GE(duration, 0.6f);
        ASSERT_LE(duration, 1.4f);
        low = std::min(low, duration);
        high = std::max(high, duration);
        sum += duration;
        bullet->clear();
    }
    // The lowest 0.01 is 1/80 of the range, so 1000 uniform draws would miss it about 3 times in a
    // million. The fixed seed repeats the same sample on each run.
    EXPECT_LT(low, 0.61f) << "the whole range is reached";
    EXPECT_GT(high, 1.39f);
    // The mean of 1000 such draws typically strays by about 0.007, so 0.03 leaves roughly four
    // times that.
    EXPECT_NEAR(sum / 1000, 1.0, 0.03) << "uniform around 1 s";

    // One draw for a default duration, none for a given one or a line; the spread's two after.
    const std::string given =
        writeBullet("timed", R"(radius="5" trajectory="parabolic" parabolicduration="1.5")");
    const std::string line = writeBullet("straight", R"(radius="5" velocity="100")");
    const Unit::Pointer spreadTarget = target(Point(400, 0), {"random_bullet:16x10"});
    // The returned closure copies `file` and `at`, since these parameters end when `make` returns.
    // `gun` lives until the end of the test and is taken by reference.
    auto make = [&](const std::string& file, Unit* at) {
        return [&, file, at] { Bullet::create(file, gun.ptr(), at, 0, Point(0, 0))->clear(); };
    };
    EXPECT_EQ(drawsTaken(5, make(path, runner.ptr())), 1);
    EXPECT_EQ(drawsTaken(5, make(given, runner.ptr())), 0);
    EXPECT_EQ(drawsTaken(5, make(line, runner.ptr())), 0);
    EXPECT_EQ(drawsTaken(5, make(path, spreadTarget.ptr())), 3);
    EXPECT_EQ(drawsTaken(5, make(line, spreadTarget.ptr())), 2);

    // The same seed is used twice, so the bullet's first draw and the direct call to `random`
    // below start from the same value and can be compared exactly. Had the spread been drawn
    // first, the duration would come from the third value.
    seedRandomness(5);
    const Bullet::Pointer drawn = Bullet::create(path, gun.ptr(), spreadTarget.ptr(), 0, Point(0, 0));
    seedRandomness(5);
    const float duration = 1 + 0.4f * random(-1, 1);
    EXPECT_EQ(drawn->getParabolicDuration(), duration) << "the duration is the first of the three draws";
    EXPECT_EQ(Bullet::create(given, gun.ptr(), runner.ptr(), 0, Point(0, 0))->getParabolicDuration(), 1.5f);
    drawn->clear();
    spreadTarget->removeFromParent();
}

// `low` and `high` are the inclusive bounds of the aim offset, which is the body part plus the
// spread.
struct SpreadCase {
    const char* name;
    std::vector<std::string> params;
    Point low;
    Point high;
};

// "random_bullet" gives the full width and height of the spread, so half of it goes to either
// side: 4x20 with 16x10 gives x from 4 - 8 = -4 to 12 and y from 15 to 25.
TEST_F(BulletTest, SpreadMovesTheAimByUpToHalfTheTargetsRandomBullet) {
    const SpreadCase kCases[] = {
        {"no spread: the body part exactly", {"body:4x20"}, Point(4, 20), Point(4, 20)},
        {"16x10 around the body part", {"body:4x20", "random_bullet:16x10"}, Point(-4, 15), Point(12, 25)},
        {"a spread without a body part", {"random_bullet:30x0"}, Point(-15, 0), Point(15, 0)},
    };
    const Unit::Pointer gun = shooter();
    // The bullet asks for "body" in the last row too, where the target has none; the offset is
    // then centred on the target's own position.
    const std::string path = writeBullet("rocket", R"(radius="12" velocity="500" bodypart="body")");
    seedRandomness(3);
    for (const SpreadCase& row : kCases) {
        SCOPED_TRACE(row.name);
        const Unit::Pointer runner = target(Point(200, 100), row.params);
        Point low(1e9f, 1e9f);
        Point high(-1e9f, -1e9f);
        for (int i = 0; i < 1000; ++i) {
            const Bullet::Pointer bullet = Bullet::create(path, gun.ptr(), runner.ptr(), 0, Point(0, 0));
            const Point offset = bullet->getAimOffset();
            ASSERT_GE(offset.x, row.low.x);
            ASSERT_LE(offset.x, row.high.x);
            ASSERT_GE(offset.y, row.low.y);
            ASSERT_LE(offset.y, row.high.y);
            EXPECT_EQ(bullet->getAimPoint(), Point(200, 100) + offset);
            low = Point(std::min(low.x, offset.x), std::min(low.y, offset.y));
            high = Point(std::max(high.x, offset.x), std::max(high.y, offset.y));
            bullet->clear();
        }
        // The sample must come within 2% of the width of either bound: for 16 that is 0.32, so the
        // lowest x has to be -3.68 or less. Without a spread the margin is 0, and the offset must
        // equal the body part exactly.
        const float reachX = (row.high.x - row.low.x) * 0.02f;
        const float reachY = (row.high.y - row.low.y) * 0.02f;
        EXPECT_LE(low.x, row.low.x + reachX);
        EXPECT_GE(high.x, row.high.x - reachX);
        EXPECT_LE(low.y, row.low.y + reachY);
        EXPECT_GE(high.y, row.high.y - reachY);
        runner->removeFromParent();
    }
}

TEST_F(BulletTest, UnknownTrajectoryIsAContentErrorAndFliesALine) {
    const Unit::Pointer gun = shooter();
    const Unit::Pointer runner = target(Point(100, 0));
    const std::string path = writeBullet("bent", R"(radius="5" velocity="400" trajectory="zigzag")");
    const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 0));
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getTrajectory(), Bullet::Trajectory::line);
    std::vector<std::string> errors = contentErrors();
    // Only the complaints about the trajectory are counted, so another remark about the written
    // description cannot upset the number. The unfiltered list is printed on failure.
    std::erase_if(errors,
                  [](const std::string& line) { return line.find("trajectory") == std::string::npos; });
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(contentErrors());
    EXPECT_NE(errors[0].find("[" + path + "] /unit[name=bent]/@trajectory"), std::string::npos) << errors[0];
    EXPECT_TRUE(_log.contains("zigzag"));
    EXPECT_EQ(flyUntilDeath(*bullet, 0.25f), 2) << "100 points at 400 a second, as a line";
}

} // namespace
} // namespace sw::test
