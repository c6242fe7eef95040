/*
 * Clears the game's current-battle pointers, the tutorial handler, the radius indicator and the
 * shooting effects, then resets the framework as the last step.
 */
#include "GameReset.h"

#include "FrameworkReset.h"
#include "game/BattleHost.h"
#include "game/TutorialEvents.h"
#include "game/WaveGenerator.h"
#include "game/effects/ShootsEffects.h"
#include "game/unit/UnitHost.h"
#include "support/support.h"

namespace sw {

void resetGame() {
    BattleHost::setCurrent(nullptr);
    UnitHost::setCurrent(nullptr);
    WaveGeneratorClient::setCurrent(nullptr);
    TutorialEvents::setHandler({});
    resetRadiusIndicator();
    ShootsEffectsClear();
    resetFramework();
}

} // namespace sw
