/*
 * Exercises the gear inventory from the text records it loads, through sorting, stacking and slot
 * counting, to what it writes back. A test usually puts records or counters into the fixture's
 * store first and then asks for the shared inventory, so that loading sees the seeded values.
 * Gears are read back as a fetched list or as stacks, and the store's save counter and the
 * captured log show side effects. A record holds nine fields separated by spaces: id, kind, level,
 * state, holder, seconds left, duration, start time and a float; a closing brace ends each record
 * in the store.
 */
#include "EquipmentFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace sw::test {

namespace {

using InventoryTest = EquipmentTest;

// Copies the inventory's current list. The smart pointers keep the gears alive in the copy, and
// the order is the sorted one, so index 0 is the first gear by the sorting rule checked below.
GearList all() {
    GearList gears;
    InventoryGear::shared().fetch(gears);
    return gears;
}

// Gives the size of each stack in group order: three equal idle gears give {3}, and two gears that
// differ in level or state give {1, 1}.
std::vector<size_t> groupSizes() {
    std::vector<GearList> groups;
    InventoryGear::shared().group(groups);
    std::vector<size_t> sizes;
    for (const GearList& g : groups) {
        sizes.push_back(g.size());
    }
    return sizes;
}

// The first record must come back unchanged, field for field. The second is idle, so its timer
// fields are replaced: 5 seconds left, duration 0 and start 99 become 0, 1 and 0.
TEST_F(InventoryTest, RecordsRoundTripAndIdleGearsGetAOneSecondTimer) {
    GearPointer gear = GearItem::create(0);
    ASSERT_TRUE(gear->deserialize("12 crit 4 2 gun 3 9 1700000000 0.25"));
    std::string text;
    gear->serialize(text);
    EXPECT_EQ(text, "12 crit 4 2 gun 3 9 1700000000 0.25");
    EXPECT_EQ(gear->getOrder(), 4u);

    ASSERT_TRUE(gear->deserialize("7 power 2 0 none 5 0 99 0"));
    text.clear();
    gear->serialize(text);
    EXPECT_EQ(text, "7 power 2 0 none 0 1 0 0");
    EXPECT_FALSE(gear->isEquipped());
}

TEST_F(InventoryTest, RecordsThatDoNotParseLeaveTheGearAsItWas) {
    // Each entry breaks one rule of the nine-field format, so a failure points at one check
    // through the streamed record.
    const char* const records[] = {
        "",
        "7 power 2 0 none 0 0 0",             // eight fields
        "7 power 2 0 none 0 0 0 0 0",         // ten
        "7 power two 0 none 0 0 0 0",         // a level that is no number
        "7 power 2 0 none 0 0 0 x",           // the float field
        "7x power 2 0 none 0 0 0 0",          // trailing text
        "7 power -2 0 none 0 0 0 0",          // negative level
        "7 power 2 5 none 0 0 0 0",           // no such state
        "7 armour 2 0 none 0 0 0 0",          // no such kind
        "99999999999 power 2 0 none 0 0 0 0", // id beyond int
    };
    for (const char* record : records) {
        GearPointer gear = GearItem::create(3);
        EXPECT_FALSE(gear->deserialize(record)) << record;
        // The id given to create() and the empty name must survive, so deserialize may not assign
        // leading fields before the rest of the record has been accepted.
        EXPECT_EQ(gear->getID(), 3) << record;
        EXPECT_EQ(gear->getName(), "") << record;
    }
}

TEST_F(InventoryTest, SortsByKindOrderThenLevelDownThenStateThenId) {
    seed(gearRecord(1, "critvalue", 1, 0, "", 0, 0, 0) + gearRecord(6, "rate", 2, 0, "", 0, 0, 0) +
         gearRecord(3, "power", 1, 0, "", 0, 0, 0) + gearRecord(4, "rate", 5, 0, "", 0, 0, 0) +
         gearRecord(5, "rate", 2, 1, "", 100, 100, kStart) + gearRecord(2, "rate", 2, 0, "", 0, 0, 0) +
         gearRecord(7, "crit", 3, 0, "", 0, 0, 0) + gearRecord(8, "radius", 3, 0, "", 0, 0, 0));
    std::vector<int> ids;
    for (const GearPointer& gear : all()) {
        ids.push_back(gear->getID());
    }
    // Kinds run power, rate, radius, crit, critvalue. Among the rate gears, level 5 (id 4) comes
    // first; then at level 2 the idle ids 2 and 6 come before id 5, which is upgrading although
    // its id is lower than 6.
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 2, 6, 5, 8, 7, 1}));
}

TEST_F(InventoryTest, EqualIdleGearsStackAndAnUpgradeSplitsTheStack) {
    InventoryGear& inventory = InventoryGear::shared();
    for (int i = 0; i < 3; ++i) {
        inventory.add("power", 2);
    }
    EXPECT_EQ(groupSizes(), (std::vector<size_t>{3}));
    EXPECT_EQ(inventory.reservedSpace(), 1u);

    // The upgrade merges two equal gears into one, so three become two. The merged gear has level
    // 3 as soon as the upgrade starts and sorts ahead of the remaining level-2 gear, which is why
    // index 0 is the upgrading one.
    ASSERT_TRUE(inventory.upgrade(all()[0]));
    EXPECT_EQ(all().size(), 2u);
    EXPECT_EQ(groupSizes(), (std::vector<size_t>{1, 1}));
    EXPECT_EQ(inventory.reservedSpace(), 2u);
    EXPECT_EQ(all()[0]->getState(), GearItem::Upgrading);
    EXPECT_EQ(all()[0]->getLevel(), 3u);
}

TEST_F(InventoryTest, AGearBeingTakenOffReservesASlotWhileStillAttached) {
    InventoryGear& inventory = InventoryGear::shared();
    GearPointer gear = inventory.add("rate", 1);
    inventory.add("radius", 1);
    TowerEquipment::shared().add("gun", gear);
    // Only the radius gear takes a slot here, because the rate gear sits on the tower. Once its
    // removal starts it counts again, which keeps a slot ready for the moment it detaches.
    EXPECT_EQ(inventory.reservedSpace(), 1u);
    TowerEquipment::shared().remove("gun", gear);
    EXPECT_TRUE(gear->isEquipped());
    EXPECT_EQ(gear->getState(), GearItem::Extracting);
    EXPECT_EQ(inventory.reservedSpace(), 2u);
}

TEST_F(InventoryTest, AFullInventoryStillTakesAnEqualGear) {
    InventoryGear& inventory = InventoryGear::shared();
    const char* kinds[] = {"power", "rate", "radius", "crit", "critvalue"};
    // Five kinds at four levels give 20 different stacks, exactly the default capacity.
    for (unsigned level = 1; level <= 4; ++level) {
        for (const char* kind : kinds) {
            inventory.add(kind, level);
        }
    }
    ASSERT_EQ(inventory.reservedSpace(), 20u);
    EXPECT_FALSE(inventory.isFreeSpace());
    EXPECT_FALSE(inventory.isExistEqual("power", 5));
    ASSERT_TRUE(inventory.isExistEqual("crit", 3));
    // The new gear joins the existing crit stack of level 3, so the gear count rises to 21 while
    // the slots stay at 20.
    EXPECT_TRUE(inventory.add("crit", 3));
    EXPECT_EQ(inventory.reservedSpace(), 20u);
    EXPECT_EQ(all().size(), 21u);
    // Nothing of level 5 exists to stack on, so this add stops at an assertion. The death test
    // runs the statement in a child process, and this process's inventory is untouched.
    EXPECT_DEATH(inventory.add("power", 5), "isFreeSpace");
}

TEST_F(InventoryTest, AddStoresTheGearsAndHandsOutNewIds) {
    // The second argument is the last id handed out, so the next gear gets 42.
    seed("", 41);
    InventoryGear& inventory = InventoryGear::shared();
    const int saves = store().saves;
    GearPointer gear = inventory.add("critvalue", 6);
    EXPECT_EQ(gear->getID(), 42);
    EXPECT_EQ(store().saves, saves + 1);
    EXPECT_EQ(store().get_str(kUser_InventoryGear_data), "42 critvalue 6 0 none 0 0 0 0}");
    EXPECT_EQ(store().get<int>(kUser_InventoryGear_lastid, 0), 42);
    EXPECT_EQ(store().get<unsigned>(kUser_InventoryGear_capacity, 0), 20u);
}

TEST_F(InventoryTest, AddBringsTheLevelIntoRangeAndRefusesAnUnknownKind) {
    InventoryGear& inventory = InventoryGear::shared();
    // Levels are clamped to 1 through 8 with one log line each: 0 becomes 1 and 12 becomes 8. An
    // unknown kind has no such fallback; add returns null and the list stays at two gears.
    EXPECT_EQ(inventory.add("power", 0)->getLevel(), 1u);
    EXPECT_EQ(inventory.add("power", 12)->getLevel(), 8u);
    EXPECT_EQ(logged("outside 1"), 2);
    EXPECT_EQ(inventory.add("", 2), nullptr);
    EXPECT_EQ(inventory.add("armour", 2), nullptr);
    EXPECT_EQ(all().size(), 2u);
    EXPECT_EQ(logged("gearKindKnown"), 2);
}

// Damaged records used to become gears of no kind and level 0, saved back on every start.
TEST_F(InventoryTest, DamagedRecordsAreDroppedAndLevelsClampedAtLoad) {
    // Three records survive: id 3 with level 0 raised to 1, id 5 with level 99 lowered to 8, and
    // id 9 already in range. The stored last id of 2 is lower than the loaded ids on purpose.
    seed("garbage}" + gearRecord(3, "power", 0, 0, "", 0, 0, 0) + "4 power 2 0}" +
             gearRecord(5, "rate", 99, 0, "", 0, 0, 0) + gearRecord(6, "wheel", 2, 0, "", 0, 0, 0) + "}}  }" +
             gearRecord(9, "crit", 8, 0, "", 0, 0, 0),
         2);
    const GearList gears = all();
    ASSERT_EQ(gears.size(), 3u);
    EXPECT_EQ(logged("'garbage'"), 1);
    EXPECT_EQ(logged("'4 power 2 0'"), 1);
    EXPECT_EQ(logged("wheel"), 1);
    EXPECT_EQ(logged("outside 1"), 2);
    std::set<std::pair<std::string, unsigned>> kinds;
    for (const GearPointer& gear : gears) {
        kinds.insert({gear->getName(), gear->getLevel()});
    }
    EXPECT_EQ(kinds, (std::set<std::pair<std::string, unsigned>>{{"power", 1}, {"rate", 8}, {"crit", 8}}));
    // The last id follows the largest loaded one, so new gears never reuse one.
    EXPECT_EQ(InventoryGear::shared().lastId(), 9);
    EXPECT_EQ(InventoryGear::shared().add("power", 1)->getID(), 10);
}

TEST_F(InventoryTest, ANegativeLastIdCountsFromZero) {
    seed("", -7);
    EXPECT_EQ(InventoryGear::shared().add("rate", 1)->getID(), 1);
}

TEST_F(InventoryTest, ARepeatedIdGetsANewOne) {
    // Both records claim id 4, which is also the last id, so one gear keeps 4 and the other moves
    // to 5. Neither gear is lost.
    seed(gearRecord(4, "power", 1, 0, "", 0, 0, 0) + gearRecord(4, "rate", 1, 0, "", 0, 0, 0), 4);
    std::set<int> ids;
    for (const GearPointer& gear : all()) {
        ids.insert(gear->getID());
    }
    EXPECT_EQ(ids, (std::set<int>{4, 5}));
    EXPECT_EQ(logged("appears twice"), 1);
}

TEST_F(InventoryTest, CapacityIsAtLeastTheDefaultAndGrows) {
    // A stored capacity below the default of 20 is raised to it, so adding 5 gives 25 rather than
    // 8.
    store().write(kUser_InventoryGear_capacity, 3);
    InventoryGear& inventory = InventoryGear::shared();
    EXPECT_EQ(inventory.capacity(), 20u);
    int notified = 0;
    inventory.observer.add(1, [&] { ++notified; });
    inventory.capacityAdd(5);
    EXPECT_EQ(inventory.capacity(), 25u);
    EXPECT_EQ(notified, 1);
    inventory.flush();
    EXPECT_EQ(store().get<unsigned>(kUser_InventoryGear_capacity, 0), 25u);
}

TEST_F(InventoryTest, ClearLoadsTheStoreAgainWithoutASecondTimer) {
    InventoryGear& inventory = InventoryGear::shared();
    inventory.add("power", 1);
    // The store is changed behind the inventory's back. After clear() the list must hold gear 8
    // from the store and no longer the power gear added above.
    store().write(kUser_InventoryGear_data, gearRecord(8, "rate", 2, 0, "", 0, 0, 0));
    inventory.clear();
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0]->getID(), 8);
    // One tick a second still: the gear's timer hears one update per second.
    int updates = 0;
    all()[0]->observer.add(1, [&](float) { ++updates; });
    tickOneSecond();
    tickOneSecond();
    // A timer left over from before the clear would double the ticks and give 4 updates here.
    EXPECT_EQ(updates, 2);
}

} // namespace

} // namespace sw::test
