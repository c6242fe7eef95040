#pragma once

#include "base/Color.h"
#include "base/Geometry.h"

#include <string>

namespace sw {

enum class EmitterMode { Gravity, Radius };

// Every parameter of a particle emitter. "Var" fields are ± variances. Angles are degrees:
// emission counter-clockwise from +x (90 = up), spin clockwise like node rotation. The
// defaults are also what a description file gets for the keys it leaves out.
struct ParticleDescription {
    static constexpr float kEndless = -1;     // duration
    static constexpr float kSameAsStart = -1; // endSize, endRadius

    int totalParticles = 100;
    float duration = kEndless; // seconds of emission
    // Particles per second. A file that omits it gets totalParticles ÷ life (0 when life is 0).
    float emissionRate = 100;
    EmitterMode mode = EmitterMode::Gravity;

    Point positionVar;
    float angle = 90;
    float angleVar = 0;
    float life = 1;
    float lifeVar = 0;
    float startSize = 16;
    float startSizeVar = 0;
    float endSize = kSameAsStart;
    float endSizeVar = 0;
    float startSpin = 0;
    float startSpinVar = 0;
    float endSpin = 0;
    float endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1};
    Color4F endColorVar{0, 0, 0, 0};

    // Gravity mode.
    Point gravity;
    float speed = 0;
    float speedVar = 0;
    float radialAccel = 0;
    float radialAccelVar = 0;
    float tangentialAccel = 0;
    float tangentialAccelVar = 0;

    // Radius mode: particles circle the emitter, moving from the start to the end radius.
    float startRadius = 0;
    float startRadiusVar = 0;
    float endRadius = kSameAsStart;
    float endRadiusVar = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVar = 0;

    // As written in the file; empty for none.
    std::string textureFileName;
    // What to load: the file beside the description when it exists there, else the name
    // itself (resolved through the search paths).
    std::string texturePath;
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

// Parses the property-list format of content/README.md. On failure `error` names the key
// and `out` is left as it was. Unknown keys are ignored.
bool parseParticleDescription(const std::string& text, ParticleDescription& out, std::string* error);

// Reads and parses `path` through the file utilities; logs the path and the fault on failure.
bool loadParticleDescription(const std::string& path, ParticleDescription& out);

} // namespace sw
