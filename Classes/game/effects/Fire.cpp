/*
 * Builds the flame emitters. Each static description() takes the common settings from flame() and
 * fills in the values of its own kind, and init() hands the result to initWithDescription().
 * FireCircle goes further: its init() keeps the timings and runs an action that moves and grows
 * the node, and its initParticle() puts each new particle at a point worked out by
 * fireCircleOffset().
 */
#include "game/effects/Fire.h"

#include "actions/DelayTime.h"
#include "actions/MotionActions.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "actions/TransformActions.h"
#include "system/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw {

namespace {

// What every flame of the game shares.
ParticleDescription flame(int count, float life) {
    ParticleDescription d = ParticleFire::description();
    d.totalParticles = count;
    d.life = life;
    // Births balance deaths at this rate: 50 particles living 1.35 seconds need about 37 new ones
    // per second. A life of zero or less gives a rate of 0 instead of a division by zero.
    d.emissionRate = life > 0 ? float(count) / life : 0;
    d.gravity = Point();
    d.radialAccel = 0;
    d.radialAccelVar = 0;
    d.endSize = ParticleDescription::kSameAsStart;
    d.blend = BlendFunc::ADDITIVE;
    return d;
}

} // namespace

Point fireCircleOffset(const Point& variance, float angleDraw, float distanceDraw) {
    const float angle = 2 * std::numbers::pi_v<float> * angleDraw;
    // Taking the root over the draw spreads points evenly by area: a draw of 0.25 lands at half
    // the full reach, so a quarter of the points fall inside that half.
    const float distance =
        std::sqrt(distanceDraw * std::sqrt(variance.x * variance.x + variance.y * variance.y));
    const float squash = variance.x != 0 ? variance.y / variance.x : 1;
    return Point(std::cos(angle) * distance, std::sin(angle) * distance * squash);
}

Fire::Pointer Fire::create() {
    return makeAndInit<Fire>();
}

ParticleDescription Fire::description() {
    ParticleDescription d = flame(50, 1.35f);
    d.duration = ParticleDescription::kEndless;
    d.speed = 20;
    d.speedVar = 2;
    d.angle = 90;
    d.angleVar = 5;
    d.positionVar = Point(15, 0);
    d.startSize = 15;
    d.startSizeVar = 5;
    d.startColor = Color4F(0.56f, 0.15f, 0.02f, 1);
    d.endColor = Color4F(0, 0, 0, 1);
    d.endColorVar = Color4F(0.1f, 0.1f, 0, 0);
    return d;
}

bool Fire::init() {
    return initWithDescription(description());
}

FireGroove::Pointer FireGroove::create(float angle, float lifeFactor, float time) {
    return makeAndInit<FireGroove>(angle, lifeFactor, time);
}

ParticleDescription FireGroove::description(float angle, float lifeFactor, float time) {
    // The count is fixed while the life scales, so a factor of 2 gives 4.3 seconds of life, about
    // 35 particles per second instead of 70, and at speed 50 a reach of about 215 points instead
    // of 107.
    ParticleDescription d = flame(150, 2.15f * lifeFactor);
    d.duration = time;
    d.speed = 50;
    d.speedVar = 5;
    d.angle = angle;
    d.angleVar = 0;
    d.positionVar = Point(5, 0);
    d.startSize = 15;
    d.startSizeVar = 5;
    d.startColor = Color4F(0, 0, 0, 1);
    d.endColor = Color4F(0.76f, 0.25f, 0.12f, 1);
    d.endColorVar = Color4F(0.1f, 0.1f, 0, 0);
    return d;
}

bool FireGroove::init(float angle, float lifeFactor, float time) {
    return initWithDescription(description(angle, lifeFactor, time));
}

FireCircle::Pointer FireCircle::create(float delay, float growTime, float time, const Point& travel,
                                       const Size& size) {
    return makeAndInit<FireCircle>(delay, growTime, time, travel, size);
}

FireCircle::Pointer FireCircle::create(float delay, float growTime, float time, const Point& travel) {
    return create(delay, growTime, time, travel, Size(kDefaultWidth, kDefaultHeight));
}

ParticleDescription FireCircle::description(float time, const Size& size) {
    // One particle per 20 square points, but at least 100: the default 80 × 40 gives 160, and
    // areas under 2000 get the minimum.
    const int count = std::max(int(size.width * size.height) / 20, 100);
    ParticleDescription d = flame(count, 0.3f);
    d.duration = time;
    d.speed = 20;
    d.speedVar = 2;
    d.angle = 90;
    d.angleVar = 45;
    // The squares are needed because fireCircleOffset() takes a root of this vector's length: 80 ×
    // 40 becomes (6400, 1600), a reach of about 81 points across and, squashed by 0.25, about 20
    // up and down.
    d.positionVar = Point(size.width * size.width, size.height * size.height);
    d.startSize = 35;
    d.startSizeVar = 10;
    d.startColor = Color4F(0.56f, 0.1f, 0, 1);
    d.endColor = Color4F(0, 0, 0, 1);
    d.endColorVar = Color4F(0, 0, 0, 0);
    return d;
}

bool FireCircle::init(float delay, float growTime, float time, const Point& travel, const Size& size) {
    _delay = delay;
    _growTime = growTime;
    _time = time;
    _travel = travel;
    _size = size;
    if (!initWithDescription(description(time, size))) {
        return false;
    }
    setScale(0);
    // Move and growth run side by side and end together. With a delay of 1, a growTime of 0.5 and
    // a time of 3 the whole sequence lasts 4.5 seconds.
    runAction(
        Sequence::create({DelayTime::create(delay),
                          Spawn::create({MoveBy::create(growTime, travel), ScaleTo::create(growTime, 1)}),
                          DelayTime::create(time)}));
    return true;
}

void FireCircle::initParticle(Particle& particle) {
    // The base call goes first so that the position assigned below replaces whatever it stored.
    ParticleFire::initParticle(particle);
    // Named locals fix the order of the two draws; as call arguments they could be evaluated in
    // either order.
    const float angleDraw = random01();
    const float distanceDraw = random01();
    particle.position = fireCircleOffset(getPosVar(), angleDraw, distanceDraw);
}

} // namespace sw
