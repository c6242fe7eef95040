#pragma once

#include "IntrusivePtr.h"
#include "Observer.h"
#include "base/Ref.h"

#include <cstdint>
#include <string>

namespace sw {

// One gear: a kind, a level and, while it is upgraded or taken off, a wall-clock timer.
// Not copy-assignable.
class GearItem : public Ref {
public:
    enum State { Idle = 0, Upgrading = 1, Extracting = 2 };

    static IntrusivePtr<GearItem> create(int id);

    // Called with the seconds left on every timer tick.
    Observer<GearItem, void(float)> observer;

    // id name level state holder|none left duration start float, separated by single spaces.
    void serialize(std::string& out) const;
    // True when the record has the nine fields, the numeric ones read as numbers, the state
    // is 0, 1 or 2 and the name is a gear kind; the gear is unchanged otherwise. The level is
    // taken as it is (the inventory clamps it). A duration below 1 becomes 1, and an idle gear
    // gets a one-second timer that starts at its first tick.
    bool deserialize(const std::string& record);

    // Kind order, then level descending, then state, then id.
    bool operator<(const GearItem& other) const { return compare(this, &other); }
    static bool compare(const GearItem* a, const GearItem* b);

    // Starts taking the attached gear off; it stays attached until the timer ends.
    void extract();
    // Attaches to `holder`, or detaches when it is empty.
    void equip(const std::string& holder);
    bool isEquipped() const { return !_holder.empty(); }
    // One timer tick: true when the timer ended in it (a gear being taken off is detached).
    bool update(float dt);
    int getState() const { return _state; }
    // The upgrade: this gear goes one level up when its timer ends; `other` is consumed by the
    // caller.
    void merge(const GearItem& other);
    float getTime() const { return static_cast<float>(_secondsLeft); }
    // The seconds the timer has left at the wall clock's present reading, as the next tick
    // will find them; the stored seconds left only say what the last tick found.
    long secondsLeftNow() const;
    // Lets the running timer end at the next tick (finished early for crystals).
    void rateTime();
    int getID() const { return _id; }
    const std::string& getHolder() const { return _holder; }
    // Takes the sort order from the name again.
    unsigned checkOrder();

    const std::string& getName() const { return _name; }
    unsigned getLevel() const { return _level; }
    unsigned getOrder() const { return _order; }
    long getDuration() const { return _duration; }
    int64_t getStartTime() const { return _start; }

    // For the inventory: a new gear, a level brought into range, a gear back from a tower that
    // does not claim it, a new id for a duplicate.
    void setKind(const std::string& name, unsigned level);
    void setLevel(unsigned level) { _level = level; }
    void returnToInventory();
    void setID(int id) { _id = id; }

private:
    explicit GearItem(int id) : _id(id) {}

    int _id;
    std::string _name;
    unsigned _level = 0;
    unsigned _order = 0;
    float _unused = 0;
    int _state = Idle;
    std::string _holder;
    long _secondsLeft = 0;
    int64_t _start = 0;
    long _duration = 0;
};

using GearPointer = IntrusivePtr<GearItem>;

} // namespace sw
