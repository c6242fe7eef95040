#pragma once

#include "media/ParticleDescription.h"
#include "nodes/Node.h"
#include "render/RenderTypes.h"

#include <string>
#include <vector>

namespace sw {

class Texture;

// One live particle. Angles of motion are radians, rotation is degrees clockwise.
struct Particle {
    // Offset from the emission point's `origin`, in the system's units.
    Point position;
    // Where the emitter stood when the particle was born (see ParticleSystem::PositionType).
    Point origin;
    Color4F color;
    Color4F deltaColor; // per second
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;
    float deltaRotation = 0;
    float timeToLive = 0;

    // Gravity mode.
    Point velocity;
    float radialAccel = 0;
    float tangentialAccel = 0;

    // Radius mode.
    float angle = 0;
    float angularSpeed = 0;
    float radius = 0;
    float deltaRadius = 0;
};

// A quad particle emitter simulated on the CPU with the engine's uniform random number, so
// a seeded run repeats exactly. Particles are born at the node's origin (plus the position
// variance), live `life` seconds and interpolate colour, size and spin over their life;
// all of them are drawn as one batch of quads. The system updates itself every frame while
// it runs; a derived class overriding update() must call this one.
class ParticleSystem : public Node {
public:
    // What particles already born follow. Free: nothing, they stay where they were born in
    // the world; Relative: the emitter's parent, not the emitter; Grouped: the emitter. The
    // offsets are applied in the system's own units.
    enum class PositionType { Free, Relative, Grouped };

    // No particles and no emission until configured.
    static ParticleSystem* create();
    static ParticleSystem* createWithTotalParticles(int count);
    // Null when the description file does not load.
    static ParticleSystem* create(const std::string& descriptionFile);
    static ParticleSystem* createWithDescription(const ParticleDescription& description);

    // Empty, as create().
    bool init() override;
    bool initWithTotalParticles(int count);
    // False (logged with the path) when the file is missing or bad.
    bool initWithFile(const std::string& descriptionFile);
    // Takes every parameter; a texture that does not load falls back to a soft dot.
    bool initWithDescription(const ParticleDescription& description);
    const ParticleDescription& getDescription() const { return _desc; }

    // Emission. A duration of ParticleDescription::kEndless emits until stopSystem().
    void setTotalParticles(int count);
    int getTotalParticles() const { return _desc.totalParticles; }
    void setDuration(float seconds) { _desc.duration = seconds; }
    float getDuration() const { return _desc.duration; }
    void setEmissionRate(float perSecond) { _desc.emissionRate = perSecond; }
    float getEmissionRate() const { return _desc.emissionRate; }
    void setEmitterMode(EmitterMode mode) { _desc.mode = mode; }
    EmitterMode getEmitterMode() const { return _desc.mode; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }

    // Birth parameters; every Var is a ± variance.
    void setPosVar(const Point& var) { _desc.positionVar = var; }
    const Point& getPosVar() const { return _desc.positionVar; }
    void setAngle(float degrees) { _desc.angle = degrees; }
    float getAngle() const { return _desc.angle; }
    void setAngleVar(float degrees) { _desc.angleVar = degrees; }
    float getAngleVar() const { return _desc.angleVar; }
    void setLife(float seconds) { _desc.life = seconds; }
    float getLife() const { return _desc.life; }
    void setLifeVar(float seconds) { _desc.lifeVar = seconds; }
    float getLifeVar() const { return _desc.lifeVar; }
    void setStartSize(float size) { _desc.startSize = size; }
    float getStartSize() const { return _desc.startSize; }
    void setStartSizeVar(float var) { _desc.startSizeVar = var; }
    float getStartSizeVar() const { return _desc.startSizeVar; }
    // ParticleDescription::kSameAsStart keeps the size over the life.
    void setEndSize(float size) { _desc.endSize = size; }
    float getEndSize() const { return _desc.endSize; }
    void setEndSizeVar(float var) { _desc.endSizeVar = var; }
    float getEndSizeVar() const { return _desc.endSizeVar; }
    void setStartSpin(float degrees) { _desc.startSpin = degrees; }
    float getStartSpin() const { return _desc.startSpin; }
    void setStartSpinVar(float degrees) { _desc.startSpinVar = degrees; }
    float getStartSpinVar() const { return _desc.startSpinVar; }
    void setEndSpin(float degrees) { _desc.endSpin = degrees; }
    float getEndSpin() const { return _desc.endSpin; }
    void setEndSpinVar(float degrees) { _desc.endSpinVar = degrees; }
    float getEndSpinVar() const { return _desc.endSpinVar; }
    void setStartColor(const Color4F& color) { _desc.startColor = color; }
    const Color4F& getStartColor() const { return _desc.startColor; }
    void setStartColorVar(const Color4F& var) { _desc.startColorVar = var; }
    const Color4F& getStartColorVar() const { return _desc.startColorVar; }
    void setEndColor(const Color4F& color) { _desc.endColor = color; }
    const Color4F& getEndColor() const { return _desc.endColor; }
    void setEndColorVar(const Color4F& var) { _desc.endColorVar = var; }
    const Color4F& getEndColorVar() const { return _desc.endColorVar; }

    // Gravity mode.
    void setGravity(const Point& gravity) { _desc.gravity = gravity; }
    const Point& getGravity() const { return _desc.gravity; }
    void setSpeed(float speed) { _desc.speed = speed; }
    float getSpeed() const { return _desc.speed; }
    void setSpeedVar(float var) { _desc.speedVar = var; }
    float getSpeedVar() const { return _desc.speedVar; }
    void setRadialAccel(float accel) { _desc.radialAccel = accel; }
    float getRadialAccel() const { return _desc.radialAccel; }
    void setRadialAccelVar(float var) { _desc.radialAccelVar = var; }
    float getRadialAccelVar() const { return _desc.radialAccelVar; }
    void setTangentialAccel(float accel) { _desc.tangentialAccel = accel; }
    float getTangentialAccel() const { return _desc.tangentialAccel; }
    void setTangentialAccelVar(float var) { _desc.tangentialAccelVar = var; }
    float getTangentialAccelVar() const { return _desc.tangentialAccelVar; }

    // Radius mode.
    void setStartRadius(float radius) { _desc.startRadius = radius; }
    float getStartRadius() const { return _desc.startRadius; }
    void setStartRadiusVar(float var) { _desc.startRadiusVar = var; }
    float getStartRadiusVar() const { return _desc.startRadiusVar; }
    void setEndRadius(float radius) { _desc.endRadius = radius; }
    float getEndRadius() const { return _desc.endRadius; }
    void setEndRadiusVar(float var) { _desc.endRadiusVar = var; }
    float getEndRadiusVar() const { return _desc.endRadiusVar; }
    void setRotatePerSecond(float degrees) { _desc.rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return _desc.rotatePerSecond; }
    void setRotatePerSecondVar(float degrees) { _desc.rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return _desc.rotatePerSecondVar; }

    // Look. Null (or a texture that fails) falls back to the generated soft dot.
    void setTexture(Texture* texture);
    bool setTexture(const std::string& file);
    Texture* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _desc.blend = blend; }
    const BlendFunc& getBlendFunc() const { return _desc.blend; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const { return _desc.blend == BlendFunc::ADDITIVE; }

    // Life cycle. Stopping ends emission; live particles finish their lives. With
    // auto-remove, the system removes itself once stopped and empty.
    void stopSystem();
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return _particleCount >= _desc.totalParticles; }
    int getParticleCount() const { return _particleCount; }
    const Particle& getParticle(int index) const { return _particles[std::size_t(index)]; }
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

    ~ParticleSystem() override;

protected:
    ParticleSystem();

    // Fills a new particle from the parameters; presets override it to place or shape
    // particles their own way (calling this first).
    virtual void initParticle(Particle& particle);

    bool addParticle();
    void advance(Particle& particle, float dt) const;
    Point emitterOrigin() const;

    ParticleDescription _desc;
    PositionType _positionType = PositionType::Free;
    Texture* _texture = nullptr; // retained
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    bool _updateScheduled = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    // Birth origin of this update, for PositionType::Free (world point of the node's origin).
    Point _birthOrigin;

    std::vector<Particle> _particles; // the first _particleCount are alive
    int _particleCount = 0;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
};

} // namespace sw
