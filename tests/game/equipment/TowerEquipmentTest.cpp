/*
 * Checks how gears attached to towers change tower values and how the attachments are kept in step
 * with the inventory. An attachment is stored twice: as the holder in the gear's record and as an
 * id in the tower's own list. Loading compares the two and mends what disagrees. TowerEquipment
 * and InventoryGear are shared services that work on the same gears, so the tests also cover which
 * one is made first and the order in which listeners hear of a take-off.
 */
#include "EquipmentFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw::test {

namespace {

using TowerEquipmentTest = EquipmentTest;

// Store entries for the two towers used here. Each holds the ids of the attached gears joined by
// commas, in the order they were attached, and is empty when there are none.
const std::string kGunKey = std::string(kUser_attachedgears_prefix) + "gun";
const std::string kFrostKey = std::string(kUser_attachedgears_prefix) + "frost";

TEST_F(TowerEquipmentTest, GettersAddTheBonusToTheBase) {
    GearPointer power = InventoryGear::shared().add("power", 2);
    GearPointer crit = InventoryGear::shared().add("crit", 3);
    TowerEquipment& towers = TowerEquipment::shared();
    towers.add("gun", power);
    towers.add("gun", crit);
    struct Case {
        const char* what;
        float value;
        float expected;
    };
    // The values are read while the table is built, after both gears were attached. The level-2
    // power gear adds 0.08 to base 1, and the level-3 crit gear adds 0.03 to base 0.
    const Case cases[] = {
        {"damage: base 1 + level-2 power", towers.getDamage("gun"), 1.08f},
        {"rate: base only", towers.getRate("gun"), 1.f},
        {"radius: base only", towers.getRadius("gun"), 1.f},
        {"crit: base 0 + level-3 crit", towers.getCrit("gun"), 0.03f},
        {"critvalue: base only", towers.getCritvalue("gun"), 1.f},
        {"another tower: base", towers.getDamage("frost"), 1.f},
        {"a tower of no catalogue: base", towers.getDamage("ghost"), 1.f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.value, c.expected) << c.what;
    }
    // find() gives the level of the attached gear of that kind, so 0 can stand for none: real
    // levels start at 1.
    EXPECT_EQ(towers.find("gun", "power"), 2u);
    EXPECT_EQ(towers.find("gun", "rate"), 0u);
    EXPECT_TRUE(towers.isExist("gun", "crit"));
    std::vector<GearPointer> list;
    towers.getEquipment("gun", list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(store().get_str(kGunKey), std::to_string(power->getID()) + "," + std::to_string(crit->getID()));
}

TEST_F(TowerEquipmentTest, AnAttachedGearIsInNoStackAndTakesNoSlot) {
    InventoryGear& inventory = InventoryGear::shared();
    GearPointer a = inventory.add("rate", 1);
    inventory.add("rate", 1);
    TowerEquipment::shared().add("frost", a);
    std::vector<GearList> groups;
    inventory.group(groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].size(), 1u);
    // The two gears have the same kind and level, so only comparing the pointers shows that the
    // one left in the stack is the unattached one.
    EXPECT_NE(groups[0][0], a);
    EXPECT_FALSE(inventory.isExistEqual("rate", 2));
}

// A stale id or a holder that disagrees used to stop every start at an assertion.
TEST_F(TowerEquipmentTest, AnInconsistentSaveIsMendedAndWrittenBack) {
    seed(gearRecord(1, "power", 2, 0, "gun", 0, 0, 0) +          // listed by gun: stays
             gearRecord(2, "rate", 1, 0, "frost", 0, 0, 0) +     // listed by gun, holder frost
             gearRecord(3, "crit", 1, 0, "ghost", 0, 0, 0) +     // a tower that is gone
             gearRecord(4, "radius", 1, 2, "gun", 1, 1, kStart), // claimed by nobody, being taken off
         4, "1,77,2,1,x,", "");
    TowerEquipment& towers = TowerEquipment::shared();
    EXPECT_EQ(towers.find("gun", "power"), 2u);
    EXPECT_FALSE(towers.isExist("gun", "rate"));
    EXPECT_FALSE(towers.isExist("frost", "rate"));
    for (int id : {2, 3, 4}) {
        GearItem* gear = InventoryGear::shared().get(id);
        EXPECT_FALSE(gear->isEquipped()) << id;
        EXPECT_EQ(gear->getState(), GearItem::Idle) << id;
    }
    // The three returned gears differ in kind, so each takes its own slot; the power gear stays on
    // its tower and takes none.
    EXPECT_EQ(InventoryGear::shared().reservedSpace(), 3u);
    // Four entries of the gun list are refused: 77 matches no gear, 2 names frost as its holder,
    // the second 1 is a repeat and x is no number. The empty piece after the last comma is not
    // counted.
    EXPECT_EQ(logged("left out"), 4);
    EXPECT_EQ(logged("back in the inventory"), 3);
    EXPECT_EQ(store().get_str(kGunKey), "1");
    EXPECT_EQ(store().get_str(kFrostKey), "");
    // Written back at once: a second start finds nothing to mend.
    EXPECT_GE(store().saves, 1);
    _log.clear();
    restart(clock());
    TowerEquipment::shared();
    EXPECT_EQ(logged("gear"), 0);
}

// The stored seconds left are those of the last tick; a take-off still running stays listed.
TEST_F(TowerEquipmentTest, ARunningTakeOffStaysListedWhateverItsStoredSecondsLeft) {
    // The record says 0 seconds left, but a duration of 5 that started 2 seconds ago leaves 3.
    // Trusting the stored 0 would end the take-off too early.
    seed(gearRecord(1, "power", 2, 2, "gun", 0, 5, kStart - 2), 1, "1");
    TowerEquipment& towers = TowerEquipment::shared();
    EXPECT_TRUE(towers.isExist("gun", "power"));
    GearItem* gear = InventoryGear::shared().get(1);
    EXPECT_FLOAT_EQ(gear->getTime(), 3);
    for (int second = 0; second < 3; ++second) {
        // Checked before each tick, so the gear must still be attached after the first and second
        // ticks and come off with the third.
        EXPECT_TRUE(gear->isEquipped());
        tickOneSecond();
    }
    EXPECT_FALSE(towers.isExist("gun", "power"));
    EXPECT_FALSE(gear->isEquipped());
}

// The lists are loaded before the first tick whichever service is asked for first, so an
// ended take-off is a normal detach, not a mended save.
TEST_F(TowerEquipmentTest, EitherServiceMayBeMadeFirst) {
    for (bool equipmentFirst : {false, true}) {
        SCOPED_TRACE(equipmentFirst ? "tower equipment first" : "inventory first");
        // The services are shared, so each pass needs a fresh start; otherwise the second pass
        // would meet those made in the first.
        restart(kStart);
        // A one-second take-off that began 10 seconds ago is already over when it is loaded.
        seed(gearRecord(1, "power", 2, 2, "gun", 1, 1, kStart - 10), 1, "1");
        _log.clear();
        if (equipmentFirst) {
            TowerEquipment::shared();
        }
        EXPECT_FALSE(InventoryGear::shared().get(1)->isEquipped());
        EXPECT_FALSE(TowerEquipment::shared().isExist("gun", "power"));
        EXPECT_EQ(logged("gear"), 0);
    }
}

// Equipment bookkeeping listens under id 0, before any screen.
TEST_F(TowerEquipmentTest, ScreensHearATakeOffAfterTheTowerListChanged) {
    GearPointer gear = InventoryGear::shared().add("critvalue", 1);
    TowerEquipment& towers = TowerEquipment::shared();
    towers.add("gun", gear);
    towers.remove("gun", gear);
    // Starts as true so that the test also fails if the listener is not called with a finished
    // timer.
    bool listedWhenHeard = true;
    // Registered under id 1, so it is called after the bookkeeping under id 0 has taken the gear
    // off the list.
    gear->observer.add(1, [&](float left) {
        if (left <= 0) {
            listedWhenHeard = towers.isExist("gun", "critvalue");
        }
    });
    tickOneSecond();
    EXPECT_FALSE(listedWhenHeard);
    EXPECT_FALSE(gear->isEquipped());
}

TEST_F(TowerEquipmentTest, ClearLoadsTheListsAgain) {
    GearPointer gear = InventoryGear::shared().add("power", 1);
    TowerEquipment::shared().add("gun", gear);
    store().write(kUser_InventoryGear_data, "");
    store().write(kGunKey, "");
    // Both services are cleared after their entries were emptied. The gear itself lives on through
    // the test's own pointer, so the checks are about what the services list, not about whether
    // the object exists.
    InventoryGear::shared().clear();
    TowerEquipment::clear();
    EXPECT_FALSE(TowerEquipment::shared().isExist("gun", "power"));
    GearList gears;
    InventoryGear::shared().fetch(gears);
    EXPECT_TRUE(gears.empty());
}

} // namespace

} // namespace sw::test
