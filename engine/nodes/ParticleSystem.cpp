/*
 * Simulates a particle emitter on the CPU and draws its live particles as textured quads. The
 * create functions end in initWithDescription, which copies the parameters, sizes the particle
 * pool, picks a texture and schedules update. Each update first emits new particles at the
 * emitter's current origin, then ages and moves the live ones, and finally may remove the node
 * once it is stopped and empty. Live particles are packed at the front of the pool, and
 * _particleCount marks where they end. Draw turns that range into vertices and indices, placing
 * each particle by how far the emitter has moved since its birth.
 */
#include "nodes/ParticleSystem.h"

#include "base/RefHelpers.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "render/Renderer.h"
#include "system/Random.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
// Quads per triangle submission, so 16-bit indices always reach their vertices.
constexpr int kQuadsPerBatch = 16000;

float randomMinus1To1() {
    return random01() * 2 - 1;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Varies each channel independently and clamps it, so both ends of a particle's colour ramp lie in
// [0, 1].
Color4F randomColor(const Color4F& base, const Color4F& var) {
    return Color4F(clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
                   clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1()));
}

// A white disc whose alpha falls off smoothly to the rim: the look of a particle without art.
Texture* createSoftDot() {
    constexpr int kSize = 32;
    Image image;
    image.width = kSize;
    image.height = kSize;
    image.pixels.resize(std::size_t(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Sampling at the pixel centre keeps the disc symmetric: x = 0 gives -0.96875 and x =
            // 31 gives +0.96875.
            float dx = (float(x) + 0.5f) / kSize * 2 - 1;
            float dy = (float(y) + 0.5f) / kSize * 2 - 1;
            // The corners lie further than 1 from the centre, so without the floor at 0 the
            // squaring below would make them opaque again.
            float falloff = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
            uint8_t* px = &image.pixels[std::size_t((y * kSize + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            // Squaring softens the rim: halfway out the falloff is 0.5 and alpha is 255 * 0.25,
            // rounded to 64.
            px[3] = uint8_t(std::lround(255 * falloff * falloff));
        }
    }
    return Texture::createWithImage(std::move(image));
}

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    // The template argument is spelled out because T cannot be deduced from a bare nullptr.
    reseat<Texture>(_texture, nullptr);
}

ParticleSystem* ParticleSystem::create() {
    auto* system = new ParticleSystem();
    return autoreleaseIfInit(system, system->init());
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new ParticleSystem();
    return autoreleaseIfInit(system, system->initWithTotalParticles(count));
}

ParticleSystem* ParticleSystem::create(const std::string& descriptionFile) {
    auto* system = new ParticleSystem();
    return autoreleaseIfInit(system, system->initWithFile(descriptionFile));
}

ParticleSystem* ParticleSystem::createWithDescription(const ParticleDescription& description) {
    auto* system = new ParticleSystem();
    return autoreleaseIfInit(system, system->initWithDescription(description));
}

bool ParticleSystem::init() {
    return initWithTotalParticles(0);
}

bool ParticleSystem::initWithTotalParticles(int count) {
    ParticleDescription description;
    description.totalParticles = count;
    // This rate refills the pool exactly once per lifetime: 100 particles living 2 seconds need 50
    // births a second. A life of 0 gives no emission instead of a division by zero.
    description.emissionRate = description.life > 0 ? float(count) / description.life : 0;
    return initWithDescription(description);
}

bool ParticleSystem::initWithFile(const std::string& descriptionFile) {
    ParticleDescription description;
    // A failed load stops here, before any member of the system has changed.
    return loadParticleDescription(descriptionFile, description) && initWithDescription(description);
}

// Also re-initialises a system that was created empty (the loader sets a description file
// on it later). Not through init(): presets implement init() with this.
bool ParticleSystem::initWithDescription(const ParticleDescription& description) {
    _desc = description;
    _desc.totalParticles = std::max(0, _desc.totalParticles);
    setTotalParticles(_desc.totalParticles);
    // A description built in code may only name its texture.
    const std::string& file = _desc.texturePath.empty() ? _desc.textureFileName : _desc.texturePath;
    if (file.empty() || !setTexture(file)) {
        setTexture(nullptr);
    }
    // Particles left from an earlier description are dropped, as their rates were computed from
    // the old parameters.
    resetSystem();
    // The flag keeps a second initialisation from scheduling the update again.
    if (!_updateScheduled) {
        scheduleUpdate();
        _updateScheduled = true;
    }
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    _desc.totalParticles = std::max(0, count);
    _particles.resize(std::size_t(_desc.totalParticles));
    // Shrinking the pool cuts off the live particles past its new end, so _particleCount never
    // exceeds the vector that update and draw index.
    _particleCount = std::min(_particleCount, _desc.totalParticles);
}

void ParticleSystem::setTexture(Texture* texture) {
    if (texture) {
        reseat(_texture, texture);
        return;
    }
    Texture* dot = createSoftDot();
    reseat(_texture, dot);
    // The member took its own reference in reseat, so the one from creation is given back and the
    // dot lives as long as _texture holds it.
    dot->release();
}

bool ParticleSystem::setTexture(const std::string& file) {
    // The cache logs the path of an image it cannot load.
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    // Switching additive off selects plain alpha blending, not whatever blend function was set
    // before.
    _desc.blend = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Ends emission only: update goes on ageing the live particles. Emission resumes after
// resetSystem, which also discards them.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _desc.duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particleCount = 0;
}

// The point recorded in each particle at birth. Draw works out the emitter's present point by the
// same three cases and uses the difference, so the two switches must agree. Grouped yields zero in
// both, which makes particles move with the emitter.
Point ParticleSystem::emitterOrigin() const {
    switch (_positionType) {
    case PositionType::Free:
        return getNodeToWorldTransform().apply(Point());
    case PositionType::Relative:
        return _position;
    case PositionType::Grouped:
        break;
    }
    return Point();
}

bool ParticleSystem::addParticle() {
    if (isFull()) {
        return false;
    }
    Particle& particle = _particles[std::size_t(_particleCount)];
    // A reused slot still holds a dead particle. Clearing it matters because initParticle leaves
    // some fields alone, such as deltaSize when the end size is kSameAsStart.
    particle = Particle();
    initParticle(particle);
    ++_particleCount;
    return true;
}

// Draws the random start and end values, then stores each difference as a rate per second over
// this particle's own life. The order and number of random draws decide what a seeded run
// produces, so moving or adding one changes every later particle.
void ParticleSystem::initParticle(Particle& p) {
    const ParticleDescription& d = _desc;
    p.timeToLive = std::max(0.0f, d.life + d.lifeVar * randomMinus1To1());
    // A particle with no life gets zero rates rather than a division by zero; the ageing loop of
    // the same update then removes it.
    const float invLife = p.timeToLive > 0 ? 1 / p.timeToLive : 0;
    p.position = Point(d.positionVar.x * randomMinus1To1(), d.positionVar.y * randomMinus1To1());
    p.origin = _birthOrigin;

    const Color4F start = randomColor(d.startColor, d.startColorVar);
    const Color4F end = randomColor(d.endColor, d.endColorVar);
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * invLife, (end.g - start.g) * invLife,
                           (end.b - start.b) * invLife, (end.a - start.a) * invLife);

    const float startSize = std::max(0.0f, d.startSize + d.startSizeVar * randomMinus1To1());
    p.size = startSize;
    if (d.endSize != ParticleDescription::kSameAsStart) {
        const float endSize = std::max(0.0f, d.endSize + d.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) * invLife;
    }

    const float startSpin = d.startSpin + d.startSpinVar * randomMinus1To1();
    const float endSpin = d.endSpin + d.endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;

    // In gravity mode this is the launch direction, in radius mode the starting place on the
    // circle.
    const float angle = (d.angle + d.angleVar * randomMinus1To1()) * kDegToRad;
    if (d.mode == EmitterMode::Gravity) {
        const float speed = d.speed + d.speedVar * randomMinus1To1();
        p.velocity = Point(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = d.radialAccel + d.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * randomMinus1To1();
    } else {
        const float startRadius = d.startRadius + d.startRadiusVar * randomMinus1To1();
        const float endRadius = d.endRadius == ParticleDescription::kSameAsStart
                                    ? startRadius
                                    : d.endRadius + d.endRadiusVar * randomMinus1To1();
        // Radius mode derives the position from radius and angle in advance, so the random
        // position set above is overwritten at the first step.
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = angle;
        p.angularSpeed = (d.rotatePerSecond + d.rotatePerSecondVar * randomMinus1To1()) * kDegToRad;
    }
}

// Moves one particle by dt. Positions are relative to the birth origin, so the radial direction
// points away from that origin and the tangential one is it turned 90 degrees counter-clockwise:
// (1, 0) gives (0, 1).
void ParticleSystem::advance(Particle& p, float dt) const {
    if (_desc.mode == EmitterMode::Gravity) {
        Point radial = p.position.normalized();
        Point tangential(-radial.y, radial.x);
        Point accel = radial * p.radialAccel + tangential * p.tangentialAccel + _desc.gravity;
        p.velocity += accel * dt;
        // Uses the velocity just updated, so swapping these two lines would change every
        // trajectory.
        p.position += p.velocity * dt;
    } else {
        p.angle += p.angularSpeed * dt;
        p.radius += p.deltaRadius * dt;
        p.position = Point(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    // The rate may carry a shrinking particle below zero in its last step, and a negative size
    // would flip the quad. Colours are clamped later, in draw.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (_active && _desc.emissionRate > 0) {
        const float interval = 1 / _desc.emissionRate;
        // Time is not saved up while the pool is full; otherwise the slots freed later would all
        // be refilled in one burst.
        if (!isFull()) {
            _emitCounter += dt;
        }
        // Taken once per update, before the births, so particles born in the same update share one
        // origin even if the emitter moves fast.
        _birthOrigin = emitterOrigin();
        // The remainder carries over to the next update. At 50 a second the interval is 0.02, so a
        // first dt of 0.05 gives two births and leaves about 0.01.
        while (!isFull() && _emitCounter > interval) {
            addParticle();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (_desc.duration != ParticleDescription::kEndless && _desc.duration < _elapsed) {
            stopSystem();
        }
    }

    // The index advances only past survivors, because after a removal the same slot holds another
    // particle that has not been aged yet. Particles born above are aged here too, by the full dt.
    for (int i = 0; i < _particleCount;) {
        Particle& p = _particles[std::size_t(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // Order among particles does not matter; fill the hole with the last one.
            p = _particles[std::size_t(_particleCount - 1)];
            --_particleCount;
        }
    }

    if (!_active && _particleCount == 0 && _autoRemoveOnFinish && _parent) {
        // Keep this node alive until the end of the frame: the scheduler is running its update.
        retain();
        removeFromParent(true);
        // Balances the retain above, but only when the pool drains, after this call has returned.
        autorelease();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (_particleCount == 0 || !_texture) {
        return;
    }
    Point current;
    switch (_positionType) {
    case PositionType::Free:
        current = transform.apply(Point());
        break;
    case PositionType::Relative:
        current = _position;
        break;
    case PositionType::Grouped:
        break;
    }
    const float nodeR = _displayedColor.r / 255.0f;
    const float nodeG = _displayedColor.g / 255.0f;
    const float nodeB = _displayedColor.b / 255.0f;
    const float nodeA = _displayedOpacity / 255.0f;
    // Clamping before the tint keeps the product in 0 to 255, so the cast cannot wrap: 0.5 under a
    // white node gives 127.5, rounded to 128.
    auto channel = [](float v, float node) { return uint8_t(std::lround(clamp01(v) * node * 255)); };
    // Both tables run bottom-left, bottom-right, top-left, top-right, and must keep the same
    // order. V is 1 at the bottom, since texture rows count downwards.
    static const Point kUv[4] = {Point(0, 1), Point(1, 1), Point(0, 0), Point(1, 0)};
    static const Point kCorner[4] = {Point(-1, -1), Point(1, -1), Point(-1, 1), Point(1, 1)};

    // A full batch has 64000 vertices, so its highest index, 63999, fits 16 bits. 20000 particles
    // are submitted as 16000 and then 4000.
    for (int first = 0; first < _particleCount; first += kQuadsPerBatch) {
        const int count = std::min(kQuadsPerBatch, _particleCount - first);
        _vertices.resize(std::size_t(count * 4));
        _indices.resize(std::size_t(count * 6));
        for (int q = 0; q < count; ++q) {
            const Particle& p = _particles[std::size_t(first + q)];
            // The shift undoes the emitter's movement since birth: born at x = 10 with the emitter
            // now at 30, the particle is drawn 20 to the left of its own offset.
            const Point centre = p.position + (p.origin - current);
            const float half = p.size / 2;
            const float r = p.rotation * kDegToRad;
            // Scaling by half the size here turns the unit corners into the quad's real extent. At
            // 90 degrees c is 0 and s is half, so the top-left corner lands top-right.
            const float c = std::cos(r) * half;
            const float s = std::sin(r) * half;
            const Color4B color(channel(p.color.r, nodeR), channel(p.color.g, nodeG),
                                channel(p.color.b, nodeB), channel(p.color.a, nodeA));
            Vertex* v = &_vertices[std::size_t(q * 4)];
            for (int k = 0; k < 4; ++k) {
                // Clockwise rotation of the corner, y up.
                const Point corner(kCorner[k].x * c + kCorner[k].y * s, -kCorner[k].x * s + kCorner[k].y * c);
                v[k].position = transform.apply(centre + corner);
                v[k].uv = kUv[k];
                v[k].color = color;
            }
            uint16_t* idx = &_indices[std::size_t(q * 6)];
            // Indices restart at 0 in each batch. The two triangles, 0-1-2 and 2-1-3, share a
            // diagonal and wind the same way.
            const auto base = uint16_t(q * 4);
            idx[0] = base;
            idx[1] = uint16_t(base + 1);
            idx[2] = uint16_t(base + 2);
            idx[3] = uint16_t(base + 2);
            idx[4] = uint16_t(base + 1);
            idx[5] = uint16_t(base + 3);
        }
        renderer.addTriangles(_globalZOrder, _texture, _vertices.data(), count * 4, _indices.data(),
                              count * 6, _desc.blend);
    }
}

} // namespace sw
