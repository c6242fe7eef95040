/*
 * Records which gears sit on which tower and works out a tower's values from them. The store holds
 * only gear ids per tower; the gears come from InventoryGear, so it must be loaded first, and
 * loading makes the two sides agree. While attached, a gear reports its timer here, and the end of
 * a take-off removes it from its list. Lists are only written here; the inventory's flush saves
 * them.
 */
#include "support/UnitEquipment/TowerEquipment.h"

#include "UserData.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/TowersInfo.h"
#include "support/UnitEquipment/GearsBase.h"
#include "support/UnitEquipment/InventoryGear.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <set>

namespace sw {

namespace {

kxUserData& store() {
    kxUserData* data = kxUserData::getInstance();
    SW_ASSERT(data);
    return *data;
}

// Accepts a whole decimal number from 0 to the largest int: "12" gives 12, while "12x" and "-3"
// fail and leave id alone. The empty text needs its own test, since strtol would read it as a
// valid 0.
bool parseId(const std::string& text, int& id) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > std::numeric_limits<int>::max()) {
        return false;
    }
    id = static_cast<int>(value);
    return true;
}

} // namespace

TowerEquipment::~TowerEquipment() {
    unlisten();
}

void TowerEquipment::clear() {
    shared().load();
}

// The lists are the only record of which gears carry a listener, and each listener captures this
// object, so they are removed before the lists are emptied.
void TowerEquipment::unlisten() {
    for (auto& [tower, gears] : _towers) {
        for (const GearPointer& gear : gears) {
            gear->observer.remove(kTowerEquipmentObserverId);
        }
    }
    _towers.clear();
}

void TowerEquipment::ensureLoaded() {
    // Comes before the flag is read: creating the inventory calls back into this method and may
    // already have loaded the lists.
    InventoryGear::shared();
    if (!_loaded) {
        load();
    }
}

void TowerEquipment::load() {
    _loaded = true;
    unlisten();
    InventoryGear& inventory = InventoryGear::shared();
    std::vector<std::string> towers;
    kxTowersInfo::shared().fetch(towers);
    kxUserData& data = store();
    bool repaired = false;
    std::set<int> claimed;
    for (const std::string& tower : towers) {
        const std::string key = kUser_attachedgears_prefix + tower;
        std::vector<GearPointer>& list = _towers[tower];
        std::vector<std::string> ids;
        split(ids, data.get_str(key, ""), ',');
        for (const std::string& text : ids) {
            int id = 0;
            GearItem* gear = parseId(text, id) ? inventory.find(id) : nullptr;
            // The claimed test catches an id repeated in a list. If a tower lists "4,4,9" and gear
            // 9 names another holder, only the first 4 stays.
            if (!gear || gear->getHolder() != tower || claimed.count(id) != 0) {
                logTagged(LogLevel::Error, "gears", "%s: gear '%s' is not a gear attached to %s; left out",
                          key.c_str(), text.c_str(), tower.c_str());
                repaired = true;
                continue;
            }
            claimed.insert(id);
            list.push_back(gear);
        }
    }
    GearList gears;
    inventory.fetch(gears);
    for (const GearPointer& gear : gears) {
        if (gear->isEquipped() && claimed.count(gear->getID()) == 0) {
            logTagged(LogLevel::Error, "gears",
                      "gear %d names %s as its holder, which does not list it; back in "
                      "the inventory",
                      gear->getID(), gear->getHolder().c_str());
            gear->returnToInventory();
            repaired = true;
        }
    }
    for (auto& [tower, list] : _towers) {
        for (const GearPointer& gear : list) {
            listen(gear);
            // What the stored seconds left said may be stale: a take-off that has not ended
            // stays listed until its tick ends it.
            onTimeChanged(gear, static_cast<float>(gear->secondsLeftNow()));
        }
    }
    // A mended save is written back at once, so the next start finds it whole.
    if (repaired) {
        // Lists first, as the inventory's flush is the one that saves the store.
        flush();
        inventory.flush();
    }
}

void TowerEquipment::listen(GearItem* gear) {
    // The gear is captured as a bare pointer; a counted one, held by the gear's own observer,
    // would keep the gear alive for good.
    gear->observer.add(kTowerEquipmentObserverId, [this, gear](float left) { onTimeChanged(gear, left); });
}

void TowerEquipment::onTimeChanged(GearItem* gear, float left) {
    if (left > 0 || gear->getState() != GearItem::Extracting) {
        return;
    }
    // Holds the gear while its list entry goes, because it is still used below.
    const GearPointer keep(gear);
    auto found = _towers.find(gear->getHolder());
    if (found != _towers.end()) {
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    }
    flush();
    gear->observer.remove(kTowerEquipmentObserverId);
    InventoryGear::shared().observer.pushevent();
}

// A tower with gears 4 and 9 gets "4,9". An emptied list is written as well, so its former ids do
// not come back at the next load.
void TowerEquipment::flush() {
    kxUserData& data = store();
    for (const auto& [tower, list] : _towers) {
        std::string ids;
        for (const GearPointer& gear : list) {
            ids += (ids.empty() ? "" : ",") + std::to_string(gear->getID());
        }
        data.write(kUser_attachedgears_prefix + tower, ids);
    }
}

bool TowerEquipment::isExist(const std::string& tower, const std::string& kind) const {
    return find(tower, kind) != 0;
}

void TowerEquipment::getEquipment(const std::string& tower, std::vector<GearPointer>& out) const {
    const auto found = _towers.find(tower);
    if (found != _towers.end()) {
        out.insert(out.end(), found->second.begin(), found->second.end());
    }
}

void TowerEquipment::add(const std::string& tower, GearItem* gear) {
    SW_ASSERT(gear && !gear->isEquipped());
    _towers[tower].push_back(gear);
    // The holder is set before the inventory is saved: load() leaves out a listed gear that does
    // not name its tower.
    gear->equip(tower);
    listen(gear);
    flush();
    InventoryGear& inventory = InventoryGear::shared();
    inventory.flush();
    inventory.observer.pushevent();
}

// The list entry stays, so the gear still counts in find() and value() until onTimeChanged() drops
// it.
void TowerEquipment::remove(const std::string&, GearItem* gear) {
    SW_ASSERT(gear);
    gear->extract();
    InventoryGear& inventory = InventoryGear::shared();
    inventory.flush();
    inventory.observer.pushevent();
}

// 0 can stand for no gear because loaded and new gears have levels of at least 1; isExist() relies
// on this.
unsigned TowerEquipment::find(const std::string& tower, const std::string& kind) const {
    const auto found = _towers.find(tower);
    if (found == _towers.end()) {
        return 0;
    }
    for (const GearPointer& gear : found->second) {
        if (gear->getName() == kind) {
            return gear->getLevel();
        }
    }
    return 0;
}

float TowerEquipment::value(const std::string& tower, const std::string& kind) const {
    GearKind k = GearKind::Power;
    gearKindOf(kind, k);
    const GearsBase& base = GearsBase::shared();
    const unsigned level = find(tower, kind);
    // A base of 1 and a bonus of 0.25 give 1.25, and a tower without such a gear gets 1. Level 0
    // is kept from bonus(), which would log it as out of range.
    return base.base(k) + (level > 0 ? base.bonus(k, level) : 0.f);
}

// Gears name this kind "power"; the other getters use their own names.
float TowerEquipment::getDamage(const std::string& tower) const {
    return value(tower, "power");
}

float TowerEquipment::getRadius(const std::string& tower) const {
    return value(tower, "radius");
}

float TowerEquipment::getRate(const std::string& tower) const {
    return value(tower, "rate");
}

float TowerEquipment::getCrit(const std::string& tower) const {
    return value(tower, "crit");
}

float TowerEquipment::getCritvalue(const std::string& tower) const {
    return value(tower, "critvalue");
}

} // namespace sw
