/*
 * Sets up a particle system as an endless flame that rises and fades, by filling a description and
 * passing it to initWithDescription.
 */
#include "nodes/ParticleFire.h"

#include "base/RefHelpers.h"
#include "system/FileUtils.h"

namespace sw {

namespace {

const char* const kFireTexture = "images/fire.png";

} // namespace

ParticleFire* ParticleFire::create() {
    auto* fire = new ParticleFire();
    return autoreleaseIfInit(fire, fire->init());
}

ParticleDescription ParticleFire::description() {
    ParticleDescription d;
    d.totalParticles = 200;
    d.duration = ParticleDescription::kEndless;
    d.mode = EmitterMode::Gravity;
    d.gravity = Point();
    d.radialAccel = 0;
    d.speed = 50;
    d.speedVar = 15;
    d.angle = 90;
    d.angleVar = 8;
    d.positionVar = Point(30, 10);
    d.life = 2.5f;
    d.lifeVar = 0.3f;
    d.startSize = 48;
    d.startSizeVar = 12;
    d.endSize = ParticleDescription::kSameAsStart;
    d.startColor = Color4F(0.8f, 0.3f, 0.1f, 1);
    d.startColorVar = Color4F(0.05f, 0.05f, 0, 0);
    d.endColor = Color4F(0.1f, 0, 0, 0);
    // 200 particles living 2.5 seconds give 80 per second, so on average births match deaths when
    // the system is full. Changing either value above adjusts the rate with it.
    d.emissionRate = float(d.totalParticles) / d.life;
    d.blend = BlendFunc::ADDITIVE;
    // Probed quietly: a missing flame image is expected and falls back to the soft dot.
    if (FileUtils::instance().isFileExist(kFireTexture)) {
        // Set only when the file exists; otherwise the path keeps its default.
        d.texturePath = kFireTexture;
    }
    return d;
}

bool ParticleFire::init() {
    return initWithDescription(description());
}

} // namespace sw
