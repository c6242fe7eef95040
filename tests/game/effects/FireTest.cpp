/*
 * Checks the fire emitters and the burning places that combine them, first as freshly created
 * values and then as they change with time. Emitters are compared with a table of settings, and
 * the circle also with its own rules for particle count and birth offsets. One ellipse formula
 * judges both the bare offset function and the particles of a running emitter. The timed tests put
 * their nodes into the running scene before they advance it, because growth, travel and removal
 * come from stepping the scene. Nodes that must be inspected after their removal are held by a
 * counted pointer.
 */
#include "EffectsFixture.h"

#include "game/effects/Fire.h"
#include "game/effects/WildFire.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw::test {
namespace {

using FireTest = EffectsTest;

// The table of an emitter kind, as the emitter reports it.
struct Table {
    int particles;
    // Seconds of emission, or kEndless for the plain flame, which has no end of its own.
    float duration;
    float speed, speedVar;
    float angle, angleVar;
    // In the circle's row this holds the squares of its size: 80 × 40 gives (6400, 1600).
    Point positionVar;
    float life;
    float size, sizeVar;
    Color4F start;
    Color4F end, endVar;
};

// Compares what differs between the kinds with the table and the rest with fixed values. A failure
// is reported at a line in here, so callers set a SCOPED_TRACE to tell which kind was being
// checked.
void expectTable(const ParticleSystem& e, const Table& t) {
    EXPECT_EQ(e.getTotalParticles(), t.particles);
    EXPECT_FLOAT_EQ(e.getDuration(), t.duration);
    EXPECT_FLOAT_EQ(e.getSpeed(), t.speed);
    EXPECT_FLOAT_EQ(e.getSpeedVar(), t.speedVar);
    EXPECT_FLOAT_EQ(e.getAngle(), t.angle);
    EXPECT_FLOAT_EQ(e.getAngleVar(), t.angleVar);
    EXPECT_EQ(e.getPosVar(), t.positionVar);
    EXPECT_FLOAT_EQ(e.getLife(), t.life);
    EXPECT_FLOAT_EQ(e.getStartSize(), t.size);
    EXPECT_FLOAT_EQ(e.getStartSizeVar(), t.sizeVar);
    EXPECT_EQ(e.getStartColor(), t.start);
    EXPECT_EQ(e.getEndColor(), t.end);
    EXPECT_EQ(e.getEndColorVar(), t.endVar);
    // Shared by every kind.
    EXPECT_FLOAT_EQ(e.getEmissionRate(), float(t.particles) / t.life);
    EXPECT_TRUE(e.isBlendAdditive());
    EXPECT_EQ(e.getGravity(), Point());
    EXPECT_EQ(e.getRadialAccel(), 0);
    EXPECT_EQ(e.getEndSize(), ParticleDescription::kSameAsStart);
    EXPECT_EQ(e.getEmitterMode(), EmitterMode::Gravity);
    EXPECT_EQ(e.getDescription().texturePath, "images/fire.png");
}

TEST_F(FireTest, EmittersCarryTheirTables) {
    writePng(_root.path(), "images/fire.png", 32, 32);
    {
        SCOPED_TRACE("Fire");
        expectTable(*Fire::create(), {50,
                                      ParticleDescription::kEndless,
                                      20,
                                      2,
                                      90,
                                      5,
                                      {15, 0},
                                      1.35f,
                                      15,
                                      5,
                                      Color4F(0.56f, 0.15f, 0.02f, 1),
                                      Color4F(0, 0, 0, 1),
                                      Color4F(0.1f, 0.1f, 0, 0)});
    }
    {
        SCOPED_TRACE("FireGroove");
        // The arguments come back as the angle, a factor on the life and the duration. A life of
        // 2.15 × 0.5 = 1.075 s also sets the expected emission rate, 150 ÷ 1.075 or about 139.5
        // particles a second.
        expectTable(*FireGroove::create(-60, 0.5f, 4), {150,
                                                        4,
                                                        50,
                                                        5,
                                                        -60,
                                                        0,
                                                        {5, 0},
                                                        2.15f * 0.5f,
                                                        15,
                                                        5,
                                                        Color4F(0, 0, 0, 1),
                                                        Color4F(0.76f, 0.25f, 0.12f, 1),
                                                        Color4F(0.1f, 0.1f, 0, 0)});
    }
    {
        SCOPED_TRACE("FireCircle");
        // The duration is the third argument alone; the 2 s of delay and 2 s of growth are not
        // added to it.
        FireCircle::Pointer circle = FireCircle::create(2, 2, 7, {80, -40});
        expectTable(*circle, {160,
                              7,
                              20,
                              2,
                              90,
                              45,
                              {6400, 1600},
                              0.3f,
                              35,
                              10,
                              Color4F(0.56f, 0.1f, 0, 1),
                              Color4F(0, 0, 0, 1),
                              Color4F(0, 0, 0, 0)});
        EXPECT_EQ(circle->getSize(), Size(80, 40)) << "the composition form";
    }
}

TEST_F(FireTest, FireCircleCountsParticlesByItsArea) {
    // One particle per 20 square points, rounded down, but at least 100. So 80 × 40 = 3200 gives
    // 160, while 44.9 × 44.9 = 2016 gives 100.8 and stays at 100, and 45 × 45 = 2025 gives 101.25
    // and is the first to pass the minimum.
    const std::pair<Size, int> cases[] = {{{80, 40}, 160},       {{100, 100}, 500}, {{8, 12}, 100},
                                          {{44.9f, 44.9f}, 100}, {{45, 45}, 101},   {{0, 0}, 100}};
    for (const auto& [size, count] : cases) {
        SCOPED_TRACE(size.width);
        EXPECT_EQ(FireCircle::create(0, 0, 1, {}, size)->getTotalParticles(), count);
    }
}

// Inside the ellipse x up to r = √(√(vx² + vy²)) and y up to r × vy ÷ vx.
float ellipseMeasure(const Point& variance, const Point& p) {
    // For (6400, 1600) the length is about 6597, so r is about 81.2 and the vertical radius a
    // quarter of it, about 20.3. A result of 1 means the rim. The variance must not be zero on
    // both axes, since r is a divisor.
    const float r = std::sqrt(std::sqrt(variance.x * variance.x + variance.y * variance.y));
    // Without an x variance there is no ratio to take, and the shape becomes a circle: (0, 25)
    // gives 5 for both radii.
    const float ry = r * (variance.x != 0 ? variance.y / variance.x : 1);
    return (p.x / r) * (p.x / r) + (ry != 0 ? (p.y / ry) * (p.y / ry) : 0);
}

TEST_F(FireTest, FireCircleOffsetsFillTheirEllipse) {
    for (const Point variance : {Point(6400, 1600), Point(64, 144), Point(0, 25), Point(100, 100)}) {
        SCOPED_TRACE(variance.x);
        int outer = 0;
        int quadrants[4] = {};
        // Walks an even 41 × 41 grid of draws instead of random ones, so the counts below are the
        // same on each run. The first draw sets the direction and the second the distance from the
        // centre.
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const Point p = fireCircleOffset(variance, float(i) / 40, float(j) / 40);
                const float m = ellipseMeasure(variance, p);
                EXPECT_LE(m, 1 + 1e-4f) << i << "," << j;
                // The measure is a squared radius, so 0.81 marks nine tenths of the way out. With
                // even area 8 of the 41 distances pass, 328 draws in all, well over the 240 asked
                // for; distances spread evenly along the radius would give only 164.
                outer += m > 0.81f ? 1 : 0;
                // Leaves out the centre and the directions on the axes, where a rounding error
                // would decide the sign. That leaves 36 × 40 = 1440 draws, ideally 360 a quadrant.
                if (j > 0 && i % 10 != 0) {
                    ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
                }
            }
        }
        // Area-even: the outer tenth of the radius holds about a fifth of the draws.
        EXPECT_GT(outer, 41 * 41 / 7);
        for (int q : quadrants) {
            EXPECT_NEAR(q, quadrants[0], 41);
        }
    }
    // The largest distance draw lands on the rim.
    EXPECT_NEAR(ellipseMeasure({6400, 1600}, fireCircleOffset({6400, 1600}, 0.3f, 1)), 1, 1e-4);
}

TEST_F(FireTest, FireCircleBornParticlesStayInsideItsEllipse) {
    FireCircle::Pointer circle = FireCircle::create(0, 0, 5, {}, {30, 20});
    circle->setPosition(400, 300);
    runningScene()->addChild(circle.ptr());
    // Still flames, so the birth places show.
    circle->setSpeed(0);
    circle->setSpeedVar(0);
    // One step of 0.2 s is shorter than the 0.3 s life, so the particles counted next are still
    // those born in it.
    circle->update(0.2f);
    ASSERT_GT(circle->getParticleCount(), 20);
    for (int i = 0; i < circle->getParticleCount(); ++i) {
        // The circle stands at (400, 300), yet positions are measured from zero: a particle's
        // position is relative to its emitter.
        EXPECT_LE(ellipseMeasure(circle->getPosVar(), circle->getParticle(i).position), 1 + 1e-4f);
    }
}

TEST_F(FireTest, FireCircleWaitsThenGrowsWhileTravelling) {
    FireCircle::Pointer circle = FireCircle::create(1, 2, 3, {80, -40});
    circle->setPosition(100, 100);
    runningScene()->addChild(circle.ptr());
    EXPECT_EQ(circle->getScale(), 0);
    // Stops one frame short of the 1 s delay, so neither scale nor place may have changed.
    advance(0.95f);
    EXPECT_EQ(circle->getScale(), 0);
    EXPECT_EQ(circle->getPosition(), Point(100, 100));
    advance(1);
    // Half grown, half way (within a frame).
    EXPECT_NEAR(circle->getScale(), 0.5f, 0.03f);
    // At 1.95 s the growth has run 0.95 of its 2 s, which puts x at 138 and y at 81; the
    // tolerances cover that missing frame.
    EXPECT_NEAR(circle->getPosition().x, 140, 2.5f);
    EXPECT_NEAR(circle->getPosition().y, 80, 1.5f);
    advance(1.1f);
    EXPECT_EQ(circle->getScale(), 1);
    EXPECT_EQ(circle->getPosition(), Point(180, 60));
    EXPECT_EQ(circle->getNumberOfRunningActions(), 1u) << "waiting out its time";
    advance(3);
    EXPECT_EQ(circle->getNumberOfRunningActions(), 0u);
}

TEST_F(FireTest, BurningPlacesFollowTheCompositionTable) {
    struct Case {
        const char* name;
        WildFire::Pointer (*create)(Node&, Node&);
        Point groove;
        float angle, lifeFactor, time;
        int grooveOrder;
        Point circle;
        float delay, grow, circleTime;
        Point travel;
    };
    // Points are offsets from the reference node. The 45 and 135 rows put the groove just above
    // the reference and the 225 and 315 rows far below it, with half the flame life and a shorter
    // wait.
    const Case cases[] = {
        {"45", WildFire::create45, {-3, 32}, -60, 1, 4, 1, {40, -50}, 2, 2, 7, {80, -40}},
        {"135", WildFire::create135, {3, 32}, -120, 1, 4, 1, {-40, -50}, 2, 2, 7, {-80, -40}},
        {"225", WildFire::create225, {3, 32}, 210, 0.5f, 4, -1000, {-40, 0}, 1, 2, 7, {-80, 40}},
        {"315", WildFire::create315, {-3, 32}, -30, 0.5f, 4, -1000, {40, 0}, 1, 2, 7, {80, 40}},
    };
    const Point p(500, 400);
    const int z = -400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        runningScene()->addChild(parent);
        Node* reference = Node::create();
        reference->setPosition(p);
        parent->addChild(reference, z);
        WildFire::Pointer place = c.create(*reference, *parent);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->getParent(), parent);
        FireGroove* groove = place->getGroove();
        FireCircle* circle = place->getCircle();
        ASSERT_NE(groove, nullptr);
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(groove->getParent(), parent);
        EXPECT_EQ(circle->getParent(), parent);

        EXPECT_EQ(groove->getPosition(), p + c.groove);
        EXPECT_FLOAT_EQ(groove->getAngle(), c.angle);
        EXPECT_FLOAT_EQ(groove->getLife(), 2.15f * c.lifeFactor);
        EXPECT_FLOAT_EQ(groove->getDuration(), c.time);
        EXPECT_EQ(groove->getLocalZOrder(), z + c.grooveOrder);

        EXPECT_EQ(circle->getPosition(), p + c.circle);
        EXPECT_FLOAT_EQ(circle->getDelay(), c.delay);
        EXPECT_FLOAT_EQ(circle->getGrowTime(), c.grow);
        EXPECT_FLOAT_EQ(circle->getTime(), c.circleTime);
        EXPECT_EQ(circle->getTravel(), c.travel);
        EXPECT_EQ(circle->getSize(), Size(80, 40));
        EXPECT_EQ(circle->getLocalZOrder(), z - 1000);
        EXPECT_EQ(circle->getGlobalZOrder(), -1);

        // Four children are the reference, the place, its groove and its circle. The place must
        // take both emitters along when it ends, although they are its siblings and not its
        // children.
        advance(9.9f, 0.1f);
        EXPECT_EQ(parent->getChildrenCount(), 4u);
        advance(0.2f, 0.1f);
        EXPECT_EQ(parent->getChildrenCount(), 1u) << "after 10 s only the reference is left";
        EXPECT_EQ(place->getParent(), nullptr);
        // The local pointer keeps the place alive here, which shows that it drops its emitters at
        // the end and not just when it is destroyed.
        EXPECT_EQ(place->getGroove(), nullptr);
        parent->removeFromParent();
    }
}

TEST_F(FireTest, ClearingABurningPlaceRemovesItAtOnce) {
    Node* parent = Node::create();
    runningScene()->addChild(parent);
    Node* reference = Node::create();
    parent->addChild(reference);
    WildFire::Pointer place = WildFire::create45(*reference, *parent);
    advance(1);
    place->clear();
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // Runs past the usual 10 s end, to show that nothing left over from the cleared place removes
    // a further node.
    advance(10);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(FireTest, CreateFireSetsAFlameOnTheNode) {
    Node* node = Node::create();
    runningScene()->addChild(node);
    Fire::Pointer fire = WildFire::createFire(*node);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getParent(), node);
    // The place and order are fixed values relative to the node, not taken from its size or
    // position.
    EXPECT_EQ(fire->getPosition(), Point(70, 102));
    EXPECT_EQ(fire->getLocalZOrder(), 101);
}

} // namespace
} // namespace sw::test
