#include "registration.h"

#include "ObjectFactory.h"
#include "game/EventsGame.h"
#include "support/MenuItemCooldown.h"

namespace sw {

void registration() {
    // The factory lives for the process and refuses a name twice; a second launch (tests)
    // finds everything booked.
    static bool booked = false;
    if (booked) {
        return;
    }
    booked = true;
    Factory& factory = Singlton<Factory>::shared();
    // The game's types, booked in this fixed order. The commented rows keep the places of
    // types the game does not define; content naming them builds nothing.
    factory.book<EventCreateUnit>("createunit");
    factory.book<EventWildFire>("createwildfire");
    factory.book<EventAreaDamage>("areadamage");
    factory.book<EventWaveGenerator>("wavegenerator");
    factory.book<EventPlayerDamage>("playerdamage");
    factory.book<EventKillTarget>("killtarget");
    // factory.book<InventoryLayer>("inventorylayer");
    // factory.book<InventoryGearList>("gearlist");
    // factory.book<UnitMenu>("unitlist");
    // factory.book<UnitDetails>("unitdetails");
    factory.book<MenuItemCooldown>("menuitemcooldown");
    // factory.book<QuestTaskEquipment>("equipment");
    // factory.book<QuestTaskTowerUpgrade>("towerupgrade");
    // factory.book<QuestTaskLumberjack>("lumberjack");
    // factory.book<QuestTaskGear>("gear");
    // factory.book<QuestTaskComliteLevels>("complitelevels");
    // factory.book<QuestAward>("award");
    // factory.book<QuestAwardGear>("awardgear");
}

} // namespace sw
