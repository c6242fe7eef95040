/*
 * Follows gear timers through upgrades, take-offs, clock changes and restarts. The shared
 * inventory ticks once a second; the time left is worked out from the clock, the start time and
 * the duration, and when it runs out the gear turns idle, leaves its tower if it was being taken
 * off, and the inventory's listeners are told. Changes that fall in one tick are saved together,
 * which the tests confirm with the store's save counter. Most tests seed records before first
 * asking for the inventory and then step the fixture's time.
 */
#include "EquipmentFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw::test {

namespace {

using TimersTest = EquipmentTest;

// Returns a raw pointer that outlives the local list only because the inventory still holds the
// gear. The size check does not stop the test, so an empty list gives null instead of an invalid
// access.
GearItem* only() {
    GearList gears;
    InventoryGear::shared().fetch(gears);
    EXPECT_EQ(gears.size(), 1u);
    return gears.empty() ? nullptr : gears[0].ptr();
}

TEST_F(TimersTest, TheTickRunsEverySecondUnderItsKey) {
    seed(gearRecord(1, "power", 1, 0, "", 0, 0, 0), 1);
    GearItem* gear = only();
    std::vector<float> heard;
    gear->observer.add(1, [&](float left) { heard.push_back(left); });
    step(30);
    // After 30 steps the second is not over; 61 steps in all pass it once, so exactly one update
    // is heard.
    EXPECT_TRUE(heard.empty());
    step(31);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(TimersTest, AnUpgradeEndsOneSecondLaterAtTheNewLevelWithOneSave) {
    InventoryGear& inventory = InventoryGear::shared();
    inventory.add("rate", 2);
    inventory.add("rate", 2);
    GearList gears;
    inventory.fetch(gears);
    // Two rate gears of level 2 merge into one of level 3, which only() then finds alone. The
    // level rises at the start; the end of the timer changes only the state.
    ASSERT_TRUE(inventory.upgrade(gears[0]));
    GearItem* gear = only();
    EXPECT_EQ(gear->getState(), GearItem::Upgrading);
    EXPECT_EQ(gear->getLevel(), 3u);
    EXPECT_FLOAT_EQ(gear->getTime(), 1);
    int notified = 0;
    inventory.observer.add(1, [&] { ++notified; });
    const int saves = store().saves;
    tickOneSecond();
    EXPECT_EQ(gear->getState(), GearItem::Idle);
    EXPECT_EQ(gear->getLevel(), 3u);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(store().saves, saves + 1);
    // The spaces around the pattern tie it to whole fields, so it matches kind, level, idle state
    // and no holder whatever the id is.
    EXPECT_NE(store().get_str(kUser_InventoryGear_data).find(" rate 3 0 none "), std::string::npos);
}

TEST_F(TimersTest, ATakeOffDetachesWhenItsTimerEnds) {
    GearPointer gear = InventoryGear::shared().add("crit", 2);
    TowerEquipment& towers = TowerEquipment::shared();
    towers.add("gun", gear);
    EXPECT_EQ(store().get_str(std::string(kUser_attachedgears_prefix) + "gun"),
              std::to_string(gear->getID()));
    towers.remove("gun", gear);
    // Taking a gear off only starts a timer; until it ends the gear stays listed and attached.
    EXPECT_TRUE(towers.isExist("gun", "crit"));
    tickOneSecond();
    EXPECT_FALSE(gear->isEquipped());
    EXPECT_EQ(gear->getState(), GearItem::Idle);
    EXPECT_FALSE(towers.isExist("gun", "crit"));
    EXPECT_EQ(store().get_str(std::string(kUser_attachedgears_prefix) + "gun"), "");
}

TEST_F(TimersTest, AnEarlyFinishEndsALongTimerAtTheNextTick) {
    seed(gearRecord(1, "power", 4, 1, "", 3600, 3600, kStart));
    GearItem* gear = only();
    EXPECT_FLOAT_EQ(gear->getTime(), 3600);
    EXPECT_EQ(GearsBase::costRate(static_cast<long>(gear->getTime())), 77);
    tickOneSecond();
    EXPECT_FLOAT_EQ(gear->getTime(), 3599);
    // rateTime() does not end the upgrade itself. The gear turns idle in the next tick, through
    // the same path as a timer that ran out.
    gear->rateTime();
    tickOneSecond();
    EXPECT_EQ(gear->getState(), GearItem::Idle);
    EXPECT_EQ(gear->getLevel(), 4u);
}

// Setting the clock back used to leave more than the whole duration to wait.
TEST_F(TimersTest, AClockSetBackNeverLeavesMoreThanTheDuration) {
    // The start lies a day (86,400 seconds) ahead of the clock. Loading moves it back to now, so
    // the full 600 seconds remain and not 87,000.
    seed(gearRecord(1, "power", 4, 1, "", 600, 600, kStart + 86'400));
    GearItem* gear = only();
    EXPECT_FLOAT_EQ(gear->getTime(), 600);
    EXPECT_EQ(gear->getStartTime(), kStart);
    setClock(kStart + 599);
    InventoryGear::shared().update(1);
    // The time left comes from the clock, 600 - 599 = 1, and not from subtracting the one second
    // passed to update().
    EXPECT_FLOAT_EQ(gear->getTime(), 1);
    tickOneSecond();
    EXPECT_EQ(gear->getState(), GearItem::Idle);
}

TEST_F(TimersTest, TimersThatEndedWhileTheGameWasClosedEndAtTheFirstTick) {
    InventoryGear::shared().add("radius", 5);
    InventoryGear::shared().add("radius", 5);
    GearPointer onTower = InventoryGear::shared().add("power", 1);
    TowerEquipment::shared().add("frost", onTower);
    TowerEquipment::shared().remove("frost", onTower);
    GearList gears;
    InventoryGear::shared().fetch(gears);
    for (const GearPointer& gear : gears) {
        if (gear->getName() == "radius") {
            ASSERT_TRUE(InventoryGear::shared().upgrade(gear));
            // The first upgrade uses up both radius gears, so the loop must stop here; a second
            // upgrade would have no partner left.
            break;
        }
    }
    // The gear is looked up by id after the restart, because the next session builds its own gears
    // from the records.
    const int id = onTower->getID();
    onTower = nullptr;

    // One hour is longer than both running timers, so both have ended by the time the inventory is
    // loaded again. The test does not tick; asking for the inventory is enough.
    restart(kStart + 3600);
    seed(store().get_str(kUser_InventoryGear_data), store().get<int>(kUser_InventoryGear_lastid, 0), "",
         std::to_string(id));
    InventoryGear& inventory = InventoryGear::shared();
    gears.clear();
    inventory.fetch(gears);
    ASSERT_EQ(gears.size(), 2u);
    for (const GearPointer& gear : gears) {
        EXPECT_EQ(gear->getState(), GearItem::Idle) << gear->getName();
        EXPECT_FALSE(gear->isEquipped()) << gear->getName();
    }
    EXPECT_EQ(inventory.get(id)->getName(), "power");
    // Power sorts before radius, so index 1 is the merged radius gear: level 5 raised to 6.
    EXPECT_EQ(gears[1]->getLevel(), 6u);
    EXPECT_FALSE(TowerEquipment::shared().isExist("frost", "power"));
    EXPECT_EQ(store().get_str(std::string(kUser_attachedgears_prefix) + "frost"), "");
    EXPECT_EQ(store().saves, 1);
}

TEST_F(TimersTest, TimersEndingInOneTickNotifyEachAndSaveOnce) {
    std::string records;
    for (int id = 1; id <= 50; ++id) {
        // Odd ids are power and even ids are rate. They are all idle, and an idle gear still has a
        // timer that ends at the first tick, hence 50 notifications.
        records += gearRecord(id, id % 2 ? "power" : "rate", 2, 0, "", 0, 0, 0);
    }
    seed(records, 50);
    InventoryGear& inventory = InventoryGear::shared();
    int notified = 0;
    inventory.observer.add(1, [&] { ++notified; });
    EXPECT_EQ(store().saves, 0);
    tickOneSecond();
    EXPECT_EQ(notified, 50);
    EXPECT_EQ(store().saves, 1);
    // The finished timers do not run again, so a second tick adds no save.
    tickOneSecond();
    EXPECT_EQ(store().saves, 1);
}

// A listener that sorts or changes the list while a timer ends leaves the tick intact.
TEST_F(TimersTest, ListenersMayChangeTheListDuringATick) {
    seed(gearRecord(1, "power", 2, 0, "", 0, 0, 0) + gearRecord(2, "rate", 2, 0, "", 0, 0, 0) +
             gearRecord(3, "crit", 2, 0, "", 0, 0, 0),
         3);
    InventoryGear& inventory = InventoryGear::shared();
    int calls = 0;
    inventory.observer.add(1, [&] {
        ++calls;
        std::vector<GearList> groups;
        inventory.group(groups);
        // The add notifies this same listener while it is running, so without the guard it would
        // call itself without end.
        if (calls == 1) {
            inventory.add("critvalue", 1);
        }
    });
    tickOneSecond();
    // Three timers ended (the new gear's first tick comes next), and the add notified too.
    EXPECT_EQ(calls, 4);
    GearList gears;
    inventory.fetch(gears);
    EXPECT_EQ(gears.size(), 4u);
}

} // namespace

} // namespace sw::test
