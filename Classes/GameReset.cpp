#include "GameReset.h"

#include "FrameworkReset.h"
#include "game/TutorialEvents.h"
#include "game/unit/UnitHost.h"

namespace sw {

void resetGame() {
    UnitHost::setCurrent(nullptr);
    TutorialEvents::setHandler({});
    resetFramework();
}

} // namespace sw
