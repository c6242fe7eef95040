#include "GameBoard.h"

namespace sw {

// placeholder bodies: the loop's engineer replaces this file.
void GameBoard::update(float) {}                          // placeholder
void GameBoard::preDeath(Unit&) {}                        // placeholder
void GameBoard::remove(Unit&) {}                          // placeholder
void GameBoard::onPredelayWave(const WaveInfo&, float) {} // placeholder
void GameBoard::onStartWave(const WaveInfo&) {}           // placeholder
void GameBoard::onFinishWave() {}                         // placeholder
void GameBoard::onFinishWaves() {}                        // placeholder
bool GameBoard::checkWaveFinished() {
    return false;
} // placeholder
bool GameBoard::checkGameFinished() {
    return false;
} // placeholder
void GameBoard::onFinishGame() {}                              // placeholder
const std::vector<Unit::Pointer> GameBoard::getDying() const { // placeholder
    return {};
}
bool GameBoard::ById::operator()(const Unit::Pointer& a, const Unit::Pointer& b) const {
    return a->getObjectId() < b->getObjectId();
}

} // namespace sw
