#pragma once

#include "Singlton.h"
#include "support/UnitEquipment/GearItem.h"

#include <map>
#include <string>
#include <vector>

namespace sw {

// + tower name: the ids of the gears attached to that tower, joined by ",".
inline constexpr char kUser_attachedgears_prefix[] = "attachedgears";
// The id the equipment listens to gear timers under: below every engine object's id, so its
// bookkeeping runs before any screen's listener.
inline constexpr int kTowerEquipmentObserverId = 0;

// The gears attached to each tower of the catalogue; a gear being taken off stays in its
// tower's list until its timer ends.
class TowerEquipment : public Singlton<TowerEquipment> {
public:
    ~TowerEquipment() override;

    // Loads every catalogue tower's list. An id that is missing or whose gear names another
    // holder is skipped with a log line; a gear attached to a tower whose list does not claim
    // it (or whose tower is gone) goes back to the inventory.
    void onCreate() override { ensureLoaded(); }
    // Made first, the equipment makes the inventory, which loads the lists before its first
    // tick; this loads them once.
    void ensureLoaded();
    // Empties the lists and loads them again.
    static void clear();

    // Writes every tower's list into the user store (saved with the inventory).
    void flush();
    bool isExist(const std::string& tower, const std::string& kind) const;
    void getEquipment(const std::string& tower, std::vector<GearPointer>& out) const;
    void add(const std::string& tower, GearItem* gear);
    // Starts taking the gear off.
    void remove(const std::string& tower, GearItem* gear);

    // The base of the kind plus the bonus of the tower's gear of that kind, if any.
    float getDamage(const std::string& tower) const;
    float getRadius(const std::string& tower) const;
    float getRate(const std::string& tower) const;
    float getCrit(const std::string& tower) const;
    float getCritvalue(const std::string& tower) const;
    // The level of the tower's first gear of that kind, 0 when none.
    unsigned find(const std::string& tower, const std::string& kind) const;

private:
    friend class Singlton<TowerEquipment>;
    TowerEquipment() = default;

    void load();
    void unlisten();
    void listen(GearItem* gear);
    void onTimeChanged(GearItem* gear, float left);
    float value(const std::string& tower, const std::string& kind) const;

    std::map<std::string, std::vector<GearPointer>> _towers;
    bool _loaded = false;
};

} // namespace sw
