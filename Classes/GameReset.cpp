#include "GameReset.h"

#include "FrameworkReset.h"
#include "game/BattleHost.h"
#include "game/TutorialEvents.h"
#include "game/WaveGenerator.h"
#include "game/effects/ShootsEffects.h"
#include "game/unit/UnitHost.h"

namespace sw {

void resetGame() {
    BattleHost::setCurrent(nullptr);
    UnitHost::setCurrent(nullptr);
    WaveGeneratorClient::setCurrent(nullptr);
    TutorialEvents::setHandler({});
    ShootsEffectsClear();
    resetFramework();
}

} // namespace sw
