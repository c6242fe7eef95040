#include "Registration.h"

#include "ObjectFactory.h"

namespace sw {

void registration() {
    // The factory lives for the process and refuses a name twice; a second launch (tests)
    // finds everything booked.
    static bool booked = false;
    if (booked) {
        return;
    }
    booked = true;
    // The game's types, in a fixed order; a row stays a comment until its class exists.
    // Factory::shared().book<EventCreateUnit>("createunit");
    // Factory::shared().book<EventCreateWildfire>("createwildfire");
    // Factory::shared().book<EventAreaDamage>("areadamage");
    // Factory::shared().book<EventWaveGenerator>("wavegenerator");
    // Factory::shared().book<EventPlayerDamage>("playerdamage");
    // Factory::shared().book<EventKillTarget>("killtarget");
    // Factory::shared().book<InventoryLayer>("inventorylayer");
    // Factory::shared().book<GearList>("gearlist");
    // Factory::shared().book<UnitList>("unitlist");
    // Factory::shared().book<UnitDetails>("unitdetails");
    // Factory::shared().book<MenuItemCooldown>("menuitemcooldown");
    // Factory::shared().book<QuestTaskEquipment>("equipment");
    // Factory::shared().book<QuestTaskTowerUpgrade>("towerupgrade");
    // Factory::shared().book<QuestTaskLumberjack>("lumberjack");
    // Factory::shared().book<QuestTaskGear>("gear");
    // Factory::shared().book<QuestTaskCompliteLevels>("complitelevels");
    // Factory::shared().book<QuestAward>("award");
    // Factory::shared().book<QuestAwardGear>("awardgear");
}

} // namespace sw
