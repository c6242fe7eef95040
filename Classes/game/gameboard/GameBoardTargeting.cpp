#include "GameBoard.h"

namespace sw {

// placeholder bodies: the targeting engineer replaces this file.
void GameBoard::refreshTargetsForTowers() {} // placeholder
bool GameBoard::checkAvailableTarget(Unit*, Unit*) const {
    return false;
} // placeholder
bool GameBoard::checkTargetByUnitType(const Unit&, const Unit&) const {
    return false;
} // placeholder
bool GameBoard::checkTargetByArea(const Unit&) const {
    return false;
} // placeholder
bool GameBoard::checkTargetByRadius(const Unit&, const Point&, float) const {
    return false;
} // placeholder
bool GameBoard::checkTargetByUnitLayer(const Unit&, const Unit&) const {
    return false;
} // placeholder
bool GameBoard::checkTargetBySector(const Unit&, const Unit&) const {
    return false;
} // placeholder
void GameBoard::getTargetsByRadius(std::vector<Unit::Pointer>&, const Point&, float) const {} // placeholder
void GameBoard::incrementScores(Unit*, Unit*) {}                                              // placeholder
void GameBoard::applyDamageBySector(Unit&) {}                                                 // placeholder

} // namespace sw
