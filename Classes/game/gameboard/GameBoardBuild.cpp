#include "GameBoard.h"

namespace sw {

// placeholder bodies: the build engineer replaces this file.
int GameBoard::getMoneyLevel() const {
    return 0;
} // placeholder
void GameBoard::subMoneyLevel(int) {} // placeholder
Unit* GameBoard::createTower(const std::string&) {
    return nullptr;
} // placeholder
Unit::Pointer GameBoard::buildTower(const std::string&, int, Unit*) {
    return {};
} // placeholder
Unit* GameBoard::upgradeTower(Unit*) {
    return nullptr;
} // placeholder
void GameBoard::removeTower(Unit*) {}                                                           // placeholder
void GameBoard::activateTowerPlace(TowerPlace*) {}                                              // placeholder
void GameBoard::createCreep(const std::string&, RouteSubType, unsigned, unsigned, float) {}     // placeholder
void GameBoard::createCreep(const std::string&, const Route&, const Point&, unsigned, float) {} // placeholder
UnitWithFadeEffects::Pointer GameBoard::buildCreep(const std::string&) {
    return {};
} // placeholder
Route GameBoard::getRandomRoute(UnitLayer, unsigned, RouteSubType) const {
    return {};
} // placeholder

} // namespace sw
