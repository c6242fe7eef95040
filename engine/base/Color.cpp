/*
 * Defines the named colour and blend constants declared by the colour types. All are
 * constant-initialised, so static initialisers in other files can read them whatever the order of
 * initialisation.
 */
#include "base/Color.h"

namespace sw {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::GRAY{166, 166, 166};

// The source factor scales the incoming colour, the destination factor the colour already drawn.
const BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};

} // namespace sw
