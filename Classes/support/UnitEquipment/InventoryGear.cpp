/*
 * Keeps the player's gears in one sorted list and mirrors it in the user store as text records,
 * each closed by '}'. Loading needs the catalogue first, for the highest level and the default
 * capacity, and mends what it reads. Adding, removing and merging change the list, then sort, save
 * and notify. A scheduler timer drives the gears' own timers through update().
 */
#include "support/UnitEquipment/InventoryGear.h"

#include "UserData.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "support/UnitEquipment/GearsBase.h"
#include "support/UnitEquipment/TowerEquipment.h"

#include <algorithm>
#include <set>

namespace sw {

namespace {

class Ticker : public Ref {};

kxUserData& store() {
    kxUserData* data = kxUserData::getInstance();
    SW_ASSERT(data);
    return *data;
}

} // namespace

InventoryGear::InventoryGear() = default;

InventoryGear::~InventoryGear() {
    // Null until onCreate() has run. The timer's callback captures this object, so it is
    // unscheduled, under the same key and target, before the object goes; release() gives up the
    // reference that came from new.
    if (_ticker) {
        Director::getInstance()->getScheduler()->unschedule(kInventoryGearTimerKey, _ticker);
        _ticker->release();
    }
}

void InventoryGear::onCreate() {
    GearsBase::shared();
    load();
    _ticker = new Ticker();
    Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, _ticker, 1.0f, false,
                                                      kInventoryGearTimerKey);
    // Runs between load() and the first tick: the tower lists look their gears up here by id, and
    // a take-off that ends in that tick needs their listener in place.
    TowerEquipment::shared().ensureLoaded();
    update(0);
}

// load() fills the list with new gear objects, while TowerEquipment holds the previous ones until
// it is cleared too, so its clear() has to follow this one.
void InventoryGear::clear() {
    load();
    observer.pushevent();
}

unsigned InventoryGear::clampLevel(const std::string& name, unsigned level, const char* where) const {
    // Without a catalogue no level is valid: keep the player's level for a mended one.
    const unsigned maxLevel = GearsBase::shared().maxLevel();
    // With a highest level of 5, level 9 becomes 5 and level 0 becomes 1. std::clamp needs a lower
    // bound not above the upper one, hence the separate case for 0.
    const unsigned clamped = maxLevel == 0 ? std::max(1u, level) : std::clamp(level, 1u, maxLevel);
    if (clamped != level) {
        logTagged(LogLevel::Warning, "gears", "%s: %s gear level %u is outside 1 … %u, made %u", where,
                  name.c_str(), level, maxLevel, clamped);
    }
    return clamped;
}

void InventoryGear::load() {
    _gears.clear();
    kxUserData& data = store();
    const std::string text = data.get_str(kUser_InventoryGear_data, "");
    // The last id is unsigned in the store: a negative one is damage.
    _lastId = std::max(0, data.get<int>(kUser_InventoryGear_lastid, 0));
    _capacity = std::max(data.get<unsigned>(kUser_InventoryGear_capacity, 0),
                         GearsBase::shared().defaultInventoryCapacity());
    std::set<int> ids;
    GearList duplicates;
    std::string record;
    for (size_t from = 0; from < text.size();) {
        // A last record without its '}' runs to the end of the text: min() turns npos into the
        // size, and the next start lies past the end.
        const size_t stop = std::min(text.find('}', from), text.size());
        record.assign(text, from, stop - from);
        from = stop + 1;
        if (record.find_first_not_of(" \t\r\n") == std::string::npos) {
            continue;
        }
        GearPointer gear = GearItem::create(0);
        if (!gear->deserialize(record)) {
            logTagged(LogLevel::Error, "gears",
                      "%s: dropped a gear record that does not parse or names no gear kind: "
                      "'%s'",
                      kUser_InventoryGear_data, record.c_str());
            continue;
        }
        gear->setLevel(clampLevel(gear->getName(), gear->getLevel(), kUser_InventoryGear_data));
        // Duplicates wait until all records are read, when _lastId is no lower than any stored id.
        // With ids 3, 3, 7 and a stored last id of 5, _lastId becomes 7 and the second 3 becomes
        // 8.
        if (!ids.insert(gear->getID()).second) {
            duplicates.push_back(gear);
            continue;
        }
        _lastId = std::max(_lastId, gear->getID());
        _gears.push_back(gear);
    }
    // A repeated id would make two gears one for every look-up: the later one gets a new id.
    for (const GearPointer& gear : duplicates) {
        logTagged(LogLevel::Error, "gears", "%s: gear id %d appears twice; the second becomes id %d",
                  kUser_InventoryGear_data, gear->getID(), _lastId + 1);
        gear->setID(++_lastId);
        _gears.push_back(gear);
    }
    sort();
}

void InventoryGear::sort() {
    std::stable_sort(_gears.begin(), _gears.end(),
                     [](const GearPointer& a, const GearPointer& b) { return GearItem::compare(a, b); });
}

void InventoryGear::fetch(GearList& out) const {
    out.insert(out.end(), _gears.begin(), _gears.end());
}

// Each gear is compared only with the last one placed, so equal gears must be neighbours, hence
// the sort. Idle gears of one kind at levels 2, 2 and 3 give two stacks.
void InventoryGear::group(std::vector<GearList>& out) {
    sort();
    for (const GearPointer& gear : _gears) {
        if (gear->isEquipped()) {
            continue;
        }
        if (!out.empty()) {
            const GearItem* last = out.back().back();
            if (gear->getState() == GearItem::Idle && last->getState() == GearItem::Idle &&
                gear->getName() == last->getName() && gear->getLevel() == last->getLevel()) {
                out.back().push_back(gear);
                continue;
            }
        }
        out.push_back({gear});
    }
}

GearPointer InventoryGear::add(const std::string& name, unsigned level) {
    const bool gearKindKnown = gearKindOrder(name) != 0;
    if (!SW_CONTENT_ERROR_AT(gearKindKnown, kGearsFile, name)) {
        return nullptr;
    }
    level = clampLevel(name, level, "a new gear");
    // The caller must have checked for room; the level is clamped before this because the stack
    // looked for is that of the final level.
    SW_ASSERT(isExistEqual(name, level) || isFreeSpace());
    GearPointer gear = GearItem::create(++_lastId);
    gear->setKind(name, level);
    _gears.push_back(gear);
    sort();
    observer.pushevent();
    flush();
    return gear;
}

void InventoryGear::remove(GearItem* gear) {
    SW_ASSERT(gear);
    const auto found = std::find_if(_gears.begin(), _gears.end(), [gear](const GearPointer& item) {
        return item->getID() == gear->getID() && !item->isEquipped();
    });
    SW_ASSERT(found != _gears.end());
    // Keeps the gear alive past the erase, which may drop the last other reference to it.
    const GearPointer keep = *found;
    _gears.erase(found);
    sort();
    flush();
    observer.pushevent();
}

bool InventoryGear::upgrade(GearItem* gear) {
    SW_ASSERT(gear);
    for (const GearPointer& other : _gears) {
        if (other.ptr() != gear && !other->isEquipped() && other->getName() == gear->getName() &&
            other->getLevel() == gear->getLevel()) {
            // A copy, as other refers to the list element that remove() erases. Merging first puts
            // the result into the save made by remove().
            const GearPointer consumed = other;
            gear->merge(*consumed);
            remove(consumed);
            return true;
        }
    }
    return false;
}

GearItem* InventoryGear::find(int id) const {
    for (const GearPointer& gear : _gears) {
        if (gear->getID() == id) {
            return gear;
        }
    }
    return nullptr;
}

GearItem* InventoryGear::get(int id) const {
    GearItem* gear = find(id);
    SW_ASSERT(gear);
    return gear;
}

bool InventoryGear::isExistEqual(const std::string& name, unsigned level) const {
    return std::any_of(_gears.begin(), _gears.end(), [&](const GearPointer& gear) {
        return gear->getState() == GearItem::Idle && !gear->isEquipped() && gear->getName() == name &&
               gear->getLevel() == level;
    });
}

unsigned InventoryGear::reservedSpace() const {
    // The walk of group(), on a sorted copy: a merge changes a gear's place until the next sort.
    std::vector<const GearItem*> sorted;
    sorted.reserve(_gears.size());
    for (const GearPointer& gear : _gears) {
        sorted.push_back(gear);
    }
    std::stable_sort(sorted.begin(), sorted.end(), GearItem::compare);
    unsigned groups = 0;
    unsigned extracting = 0;
    const GearItem* last = nullptr;
    for (const GearItem* gear : sorted) {
        // Counted before attached gears are skipped, so one still on its tower reserves the slot
        // it will return to. Two equal idle gears, a different idle one and an attached one being
        // taken off need 2 + 1 = 3 slots.
        if (gear->getState() == GearItem::Extracting) {
            ++extracting;
        }
        if (gear->isEquipped()) {
            continue;
        }
        const bool joins = last && gear->getState() == GearItem::Idle && last->getState() == GearItem::Idle &&
                           gear->getName() == last->getName() && gear->getLevel() == last->getLevel();
        groups += joins ? 0 : 1;
        last = gear;
    }
    return groups + extracting;
}

void InventoryGear::capacityAdd(unsigned n) {
    _capacity += n;
    observer.pushevent();
}

void InventoryGear::flush() {
    std::string text;
    text.reserve(_gears.size() * 40);
    for (const GearPointer& gear : _gears) {
        gear->serialize(text);
        text += '}';
    }
    kxUserData& data = store();
    data.write(kUser_InventoryGear_data, text);
    data.write(kUser_InventoryGear_lastid, _lastId);
    data.write(kUser_InventoryGear_capacity, _capacity);
    data.save();
}

void InventoryGear::update(float dt) {
    const GearList snapshot = _gears;
    bool ended = false;
    for (const GearPointer& gear : snapshot) {
        if (gear->update(dt)) {
            ended = true;
            observer.pushevent();
        }
    }
    // Ticks in which no timer ends write nothing. The save also carries the tower lists that
    // TowerEquipment put into the same store during the tick.
    if (ended) {
        sort();
        flush();
    }
}

} // namespace sw
