#include "GameReset.h"

#include "FrameworkReset.h"
#include "game/WaveGenerator.h"
#include "game/unit/UnitHost.h"

namespace sw {

void resetGame() {
    UnitHost::setCurrent(nullptr);
    WaveGeneratorClient::setCurrent(nullptr);
    resetFramework();
}

} // namespace sw
