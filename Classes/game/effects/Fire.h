#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "nodes/ParticleFire.h"

namespace sw {

// A point of the ellipse a FireCircle fills, relative to its centre, for the position variance
// (vx, vy) and two uniform draws in [0, 1): the angle is 2π × angleDraw, the distance
// √(distanceDraw × √(vx² + vy²)), and y is then scaled by vy ÷ vx (1 when vx is 0). The points
// cover the ellipse evenly.
Point fireCircleOffset(const Point& variance, float angleDraw, float distanceDraw);

// The game's flame emitters, each the engine's fire preset with the parameters of its kind:
// additive, no gravity nor radial acceleration, the size kept over the life, and as many
// particles per second as keeps the count alive (count ÷ life). Values a kind does not set are
// the preset's.

// An endless flame rising from a burning place.
class Fire : public ParticleFire {
public:
    using Pointer = IntrusivePtr<Fire>;
    static Pointer create();
    bool init() override;

    static ParticleDescription description();

    Fire() = default;
};

// A stream of flame thrown at `angle` (degrees counter-clockwise from +x), reaching further
// the larger the life factor, for `time` seconds.
class FireGroove : public ParticleFire {
public:
    using Pointer = IntrusivePtr<FireGroove>;
    static Pointer create(float angle, float lifeFactor, float time);
    using ParticleFire::init;
    bool init(float angle, float lifeFactor, float time);

    static ParticleDescription description(float angle, float lifeFactor, float time);

    FireGroove() = default;
};

// A patch of flame filling an ellipse of `size`. It starts at scale 0, waits `delay`, then
// over `growTime` moves by `travel` while growing to scale 1, then waits `time`; it emits for
// `time` seconds.
class FireCircle : public ParticleFire {
public:
    using Pointer = IntrusivePtr<FireCircle>;
    // The size of the composition form.
    static constexpr float kDefaultWidth = 80;
    static constexpr float kDefaultHeight = 40;

    static Pointer create(float delay, float growTime, float time, const Point& travel, const Size& size);
    static Pointer create(float delay, float growTime, float time, const Point& travel);
    using ParticleFire::init;
    bool init(float delay, float growTime, float time, const Point& travel, const Size& size);

    static ParticleDescription description(float time, const Size& size);

    float getDelay() const { return _delay; }
    float getGrowTime() const { return _growTime; }
    float getTime() const { return _time; }
    const Point& getTravel() const { return _travel; }
    const Size& getSize() const { return _size; }

    FireCircle() = default;

protected:
    void initParticle(Particle& particle) override;

private:
    float _delay = 0;
    float _growTime = 0;
    float _time = 0;
    Point _travel;
    Size _size;
};

} // namespace sw
