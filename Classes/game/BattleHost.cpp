#include "game/BattleHost.h"

#include "game/gameboard/GameBoard.h"
#include "game/unit/UnitHost.h"

namespace sw {

namespace {

BattleHost* running = nullptr;

} // namespace

BattleHost* BattleHost::current() {
    return running;
}

void BattleHost::setCurrent(BattleHost* host) {
    running = host;
    UnitHost::setCurrent(host ? &host->getGameBoard() : nullptr);
}

} // namespace sw
