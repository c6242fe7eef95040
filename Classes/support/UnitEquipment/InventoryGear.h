#pragma once

#include "Observer.h"
#include "Singlton.h"
#include "support/UnitEquipment/GearItem.h"

#include <string>
#include <vector>

namespace sw {

inline constexpr char kUser_InventoryGear_data[] = "InventoryGear_data";
inline constexpr char kUser_InventoryGear_lastid[] = "InventoryGear_lastid";
inline constexpr char kUser_InventoryGear_capacity[] = "InventoryGear_capacity";
// The key of the engine timer that ticks every gear once a second.
inline constexpr char kInventoryGearTimerKey[] = "InventoryGear";

using GearList = std::vector<GearPointer>;

// Every gear the player owns, attached ones included, kept sorted; the capacity and the
// last id handed out. Every change is written to the user store.
class InventoryGear : public Singlton<InventoryGear> {
public:
    ~InventoryGear() override;

    // Loads the gear catalogue and the gears, starts the one-second tick, loads the tower
    // equipment and runs a first tick.
    void onCreate() override;
    // Loads again from the (cleared) store; the tick already runs.
    void clear();

    void fetch(GearList& out) const;
    // Stacks of equal idle gears; every gear with a running timer is a group of its own, and
    // attached gears are in none.
    void group(std::vector<GearList>& out);
    // A new gear of that kind and level, when it fits (a stack of its kind or a free slot). An
    // unknown kind is a content error and adds nothing (null); the level is brought into
    // 1 … maxLevel with a log line.
    GearPointer add(const std::string& name, unsigned level);
    void remove(GearItem* gear);
    // Merges the gear with another equal unattached one, which goes; false when there is none.
    bool upgrade(GearItem* gear);
    // The gear with that id; a missing id is a programming error.
    GearItem* get(int id) const;
    // Null for a missing id.
    GearItem* find(int id) const;

    bool isFreeSpace() const { return reservedSpace() < _capacity; }
    bool isExistEqual(const std::string& name, unsigned level) const;
    // Groups, plus one slot for every gear being taken off.
    unsigned reservedSpace() const;
    unsigned capacity() const { return _capacity; }
    void capacityAdd(unsigned n);
    int lastId() const { return _lastId; }

    // Writes the gears, the last id and the capacity, and saves the user store.
    void flush();
    // One tick of every gear's timer, over a snapshot of the list (listeners may sort or
    // change it). Each timer that ends notifies; the tick saves once, at its end.
    void update(float dt);

    // Notified after every change.
    Observer<InventoryGear, void()> observer;

private:
    friend class Singlton<InventoryGear>;
    InventoryGear();

    void load();
    void sort();
    unsigned clampLevel(const std::string& name, unsigned level, const char* where) const;

    GearList _gears;
    int _lastId = 0;
    unsigned _capacity = 0;
    // The scheduler retains its target; the inventory is no Ref, so this one stands in.
    Ref* _ticker = nullptr;
};

} // namespace sw
