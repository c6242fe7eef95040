#pragma once

#include "nodes/ParticleSystem.h"

namespace sw {

// An endless additive flame rising from a wide base. Its texture is "images/fire.png" when
// that resolves, else the soft dot. Game emitters derive from it and set their own
// parameters after this preset.
class ParticleFire : public ParticleSystem {
public:
    static ParticleFire* create();
    bool init() override;

    // The preset itself, for callers that want to start from it.
    static ParticleDescription description();

protected:
    ParticleFire() = default;
};

} // namespace sw
