/*
 * Checks particle emission, motion, drawing and loading with emitters whose results can be worked
 * out by hand. Most tests fill in a description, create a system from it and call update directly,
 * so the elapsed time is exactly what they pass in. Tests of automatic removal and later setup put
 * the system in the running scene and let engine steps update it. Random values are seeded where
 * two runs are compared, and drawing is read back from the null backend.
 */
#include "DrawFixture.h"

#include "nodes/ParticleFire.h"
#include "nodes/ParticleSystem.h"
#include "support/LogCapture.h"
#include "system/Random.h"

#include <cmath>

namespace sw::test {
namespace {

using ParticleSystemTest = DrawTest;

// 10 particles a second, each living 10 s, at most `total`.
ParticleSystem* steadyEmitter(int total) {
    // The variations spread the particles out, and the long life keeps them from dying during the
    // short runs, so the count depends on emission.
    ParticleDescription d;
    d.totalParticles = total;
    d.emissionRate = 10;
    d.life = 10;
    d.speed = 30;
    d.speedVar = 10;
    d.angleVar = 180;
    d.positionVar = Point(5, 5);
    return ParticleSystem::createWithDescription(d);
}

// Updates the system directly at 60 frames a second; it does not have to be in a scene for this.
void run(ParticleSystem* system, int frames) {
    for (int i = 0; i < frames; ++i) {
        system->update(1.f / 60);
    }
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToTheTotal) {
    seedRandomness(7);
    ParticleSystem* system = steadyEmitter(25);
    // After 30 frames, or 0.5 s, 10 a second would give 5, but the fifth is not out yet on that
    // frame, hence 4. By 240 frames the total of 25 is the limit.
    const std::pair<int, int> counts[] = {{0, 0}, {30, 4}, {60, 9}, {90, 14}, {240, 25}, {600, 25}};
    int frames = 0;
    for (auto [atFrame, expected] : counts) {
        // The table holds frame numbers from the start, so just the difference from the previous
        // row is run.
        run(system, atFrame - frames);
        frames = atFrame;
        EXPECT_EQ(system->getParticleCount(), expected) << "after " << atFrame << " frames";
    }
    EXPECT_TRUE(system->isFull());
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto snapshot = [] {
        // Seeding inside the snapshot gives both runs the same random sequence. The values can
        // then be compared exactly, without a tolerance.
        seedRandomness(1234);
        ParticleSystem* system = steadyEmitter(50);
        run(system, 120);
        std::vector<float> values;
        for (int i = 0; i < system->getParticleCount(); ++i) {
            const Particle& p = system->getParticle(i);
            values.insert(values.end(), {p.position.x, p.position.y, p.size, p.timeToLive});
        }
        return values;
    };
    std::vector<float> first = snapshot();
    // Two empty snapshots would also be equal, so this makes sure there is something to compare.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(snapshot(), first);
}

TEST_F(ParticleSystemTest, FiniteDurationStopsAndAutoRemoveDetachesWhenEmpty) {
    ParticleDescription d;
    d.totalParticles = 100;
    d.emissionRate = 20;
    d.duration = 0.5f;
    d.life = 1;
    ParticleSystem* system = ParticleSystem::createWithDescription(d);
    system->setAutoRemoveOnFinish(true);
    runningScene()->addChild(system);

    step(40); // 0.67 s
    EXPECT_FALSE(system->isActive());
    const int emitted = system->getParticleCount();
    // 20 a second for 0.5 s is 10, with one either way for how frames fall against the end. At
    // 0.67 s none has reached its life of 1 s.
    EXPECT_GE(emitted, 9);
    EXPECT_LE(emitted, 11);
    EXPECT_EQ(system->getParent(), runningScene()) << "live particles keep it";

    // Leaving the scene drops the parent's reference, and the test still reads the system after
    // that.
    system->retain();
    // This brings the time to about 1.67 s. The last particle is born by 0.5 s and dies by 1.5 s,
    // so the system is empty and has detached itself.
    step(60);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();
}

TEST_F(ParticleSystemTest, GravityModeIntegratesVelocityAndColourOverLife) {
    ParticleDescription d;
    d.totalParticles = 1;
    // The high rate makes a particle due in the very first update, and the total of 1 prevents a
    // second.
    d.emissionRate = 1000;
    d.life = 2;
    d.angle = 0; // along +x
    d.speed = 10;
    d.gravity = Point(0, -20);
    d.startColor = Color4F(1, 0, 0, 1);
    d.endColor = Color4F(0, 0, 1, 0);
    d.startSize = 10;
    d.endSize = 30;
    ParticleSystem* system = ParticleSystem::createWithDescription(d);
    system->update(0.5f);
    ASSERT_EQ(system->getParticleCount(), 1);
    const Particle& p = system->getParticle(0);
    // One explicit Euler step of 0.5 s: v = (10, −10), x = v × 0.5.
    EXPECT_NEAR(p.position.x, 5, 1e-4);
    EXPECT_NEAR(p.position.y, -5, 1e-4);
    // 0.5 s is a quarter of the 2 s life: red goes from 1 to 0.75, blue from 0 to 0.25 and size
    // from 10 to 10 + 20 / 4 = 15.
    EXPECT_NEAR(p.color.r, 0.75f, 1e-5);
    EXPECT_NEAR(p.color.b, 0.25f, 1e-5);
    EXPECT_NEAR(p.size, 15, 1e-4);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    ParticleDescription d;
    d.totalParticles = 1;
    d.emissionRate = 1000;
    d.mode = EmitterMode::Radius;
    d.life = 10;
    d.angle = 0;
    d.startRadius = 50;
    d.rotatePerSecond = 90;
    ParticleSystem* system = ParticleSystem::createWithDescription(d);
    // One second at 90 degrees a second is a quarter turn, from +x to +y, with the radius still
    // 50.
    system->update(1);
    const Particle& p = system->getParticle(0);
    EXPECT_NEAR(p.position.x, 0, 1e-3);
    EXPECT_NEAR(p.position.y, 50, 1e-3);
}

// Places every particle on a ring of radius 40, as game presets shape their emitters.
class RingEmitter : public ParticleSystem {
public:
    static RingEmitter* create() {
        auto* ring = new RingEmitter();
        ring->initWithTotalParticles(20);
        ring->setEmissionRate(100);
        ring->autorelease();
        return ring;
    }

protected:
    void initParticle(Particle& particle) override {
        // The base fills in the particle first, position included. Called last, it would overwrite
        // the place on the ring.
        ParticleSystem::initParticle(particle);
        // The factor is 2π, so the random fraction covers the full circle.
        const float a = random01() * 6.2831853f;
        particle.position = Point(std::cos(a), std::sin(a)) * 40;
    }
};

TEST_F(ParticleSystemTest, PerParticleHookShapesNewParticles) {
    RingEmitter* ring = RingEmitter::create();
    // 0.1 s at 100 a second makes about 10 particles due, comfortably more than the 5 the test
    // asks for.
    ring->update(0.1f);
    ASSERT_GT(ring->getParticleCount(), 5);
    for (int i = 0; i < ring->getParticleCount(); ++i) {
        EXPECT_NEAR(ring->getParticle(i).position.length(), 40, 1e-3);
    }
}

TEST_F(ParticleSystemTest, AllParticlesDrawAsOneBatchOfQuads) {
    ParticleSystem* system = steadyEmitter(30);
    system->setBlendAdditive(true);
    run(system, 120);
    ASSERT_EQ(system->getParticleCount(), 19);
    render(system);
    ASSERT_EQ(drawCalls().size(), 1u);
    // Each particle is a quad of four vertices, drawn as two triangles with six indices.
    EXPECT_EQ(drawCalls()[0].vertexCount, 19 * 4);
    EXPECT_EQ(drawCalls()[0].indexCount, 19 * 6);
    EXPECT_EQ(drawCalls()[0].blend, BlendFunc::ADDITIVE);
    EXPECT_NE(drawCalls()[0].texture, nullptr) << "the soft dot stands in for a texture";
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatBornParticlesFollow) {
    ParticleDescription d;
    d.totalParticles = 1;
    d.emissionRate = 1000;
    d.life = 10;
    d.startSize = 2;
    // Born at (100, 100); then the emitter moves 50 right in its parent and the parent 30 up.
    const std::pair<ParticleSystem::PositionType, Point> cases[] = {
        {ParticleSystem::PositionType::Free, {100, 100}},
        {ParticleSystem::PositionType::Relative, {100, 130}},
        {ParticleSystem::PositionType::Grouped, {150, 130}},
    };
    for (auto [type, expected] : cases) {
        SCOPED_TRACE(int(type));
        Node* parent = Node::create();
        ParticleSystem* system = ParticleSystem::createWithDescription(d);
        parent->addChild(system);
        system->setPositionType(type);
        system->setPosition(100, 100);
        // The particle is born here, before anything moves. There is no update after the moves, so
        // the difference comes from how each type is drawn.
        system->update(0.01f);
        system->setPosition(150, 100);
        parent->setPosition(0, 30);
        render(parent);
        ASSERT_EQ(vertexCount(), 4);
        // Vertices 0 and 3 are opposite corners of the quad, so their midpoint is the centre of
        // the particle.
        EXPECT_NEAR((vertex(0).position.x + vertex(3).position.x) / 2, expected.x, 1e-3);
        EXPECT_NEAR((vertex(0).position.y + vertex(3).position.y) / 2, expected.y, 1e-3);
    }
}

TEST_F(ParticleSystemTest, DescriptionFileSetsEveryParameterAndBadFilesFail) {
    write("fx/smoke.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>totalParticles</key><integer>40</integer>
  <key>duration</key><real>2.5</real>
  <key>life</key><real>1.5</real>
  <key>speed</key><real>33</real>
  <key>gravity</key><string>{0,-10}</string>
  <key>startColor</key><string>{0.5,0.25,0,1}</string>
</dict></plist>)");
    ParticleSystem* system = ParticleSystem::create("fx/smoke.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 40);
    // These values are exact in binary floating point, which allows plain equality.
    EXPECT_EQ(system->getDuration(), 2.5f);
    EXPECT_EQ(system->getLife(), 1.5f);
    EXPECT_EQ(system->getSpeed(), 33);
    EXPECT_EQ(system->getGravity(), Point(0, -10));
    EXPECT_EQ(system->getStartColor(), Color4F(0.5f, 0.25f, 0, 1));

    LogCapture log;
    // A missing file gives null and a log line naming the path, not an empty system.
    EXPECT_EQ(ParticleSystem::create("fx/none.plist"), nullptr);
    EXPECT_TRUE(log.contains("fx/none.plist"));
}

TEST_F(ParticleSystemTest, EmptySystemTakesADescriptionLater) {
    ParticleSystem* system = ParticleSystem::create();
    runningScene()->addChild(system);
    step(10);
    EXPECT_EQ(system->getParticleCount(), 0);
    ParticleDescription d;
    d.totalParticles = 10;
    d.emissionRate = 60;
    ASSERT_TRUE(system->initWithDescription(d));
    step(10);
    // The total of 10 exposes a system scheduled twice when it is set up inside a scene: two
    // updates per frame would fill it to 10, one gives 9.
    EXPECT_EQ(system->getParticleCount(), 9) << "updated once per frame";
}

TEST_F(ParticleSystemTest, FirePresetIsAnEndlessAdditiveFlame) {
    ParticleFire* fire = ParticleFire::create();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getDuration(), ParticleDescription::kEndless);
    EXPECT_TRUE(fire->isBlendAdditive());
    EXPECT_EQ(fire->getGravity(), Point());
    EXPECT_EQ(fire->getEndSize(), ParticleDescription::kSameAsStart);
    // At this rate as many particles are born as die, which keeps the flame near its full count.
    EXPECT_FLOAT_EQ(fire->getEmissionRate(), fire->getTotalParticles() / fire->getLife());
    ASSERT_NE(fire->getTexture(), nullptr);
    EXPECT_EQ(fire->getTexture()->getPath(), "") << "no images/fire.png here: the soft dot";

    // The picture is written after the first flame is made, so one test covers both the fallback
    // and the real image.
    writePng("images/fire.png", 16, 16);
    ParticleFire* withArt = ParticleFire::create();
    EXPECT_EQ(withArt->getTexture()->getPixelsWide(), 16);
}

} // namespace
} // namespace sw::test
