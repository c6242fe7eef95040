#include "GameReset.h"

#include "FrameworkReset.h"
#include "game/unit/UnitHost.h"

namespace sw {

void resetGame() {
    UnitHost::setCurrent(nullptr);
    resetFramework();
}

} // namespace sw
