/*
 * Keeps the pointer to the running battle and passes its board, or null, to the units and the wave
 * generator, so that all three change together.
 */
#include "game/BattleHost.h"

#include "game/WaveGenerator.h"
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
    GameBoard* board = host ? &host->getGameBoard() : nullptr;
    UnitHost::setCurrent(board);
    WaveGeneratorClient::setCurrent(board);
}

} // namespace sw
