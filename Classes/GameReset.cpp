#include "GameReset.h"

#include "FrameworkReset.h"

namespace sw {

void resetGame() {
    resetFramework();
}

} // namespace sw
