#include "GameReset.h"

#include "FrameworkReset.h"
#include "game/TutorialEvents.h"
#include "game/WaveGenerator.h"
#include "game/unit/UnitHost.h"

namespace sw {

void resetGame() {
    UnitHost::setCurrent(nullptr);
    WaveGeneratorClient::setCurrent(nullptr);
    TutorialEvents::setHandler({});
    resetFramework();
}

} // namespace sw
