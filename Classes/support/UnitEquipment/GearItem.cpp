#include "support/UnitEquipment/GearItem.h"

#include "base/Macros.h"
#include "support/UnitEquipment/GearsBase.h"
#include "support/UnitEquipment/InventoryGear.h"
#include "system/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

namespace sw {

namespace {

constexpr char kNoHolder[] = "none";

template <class T> bool parseInteger(const std::string& text, T& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return *end == '\0';
}

} // namespace

IntrusivePtr<GearItem> GearItem::create(int id) {
    IntrusivePtr<GearItem> gear(new GearItem(id));
    gear->release();
    return gear;
}

void GearItem::serialize(std::string& out) const {
    char unused[32];
    std::snprintf(unused, sizeof unused, "%.9g", static_cast<double>(_unused));
    out += std::to_string(_id) + ' ' + _name + ' ' + std::to_string(_level) + ' ' + std::to_string(_state) +
           ' ' + (_holder.empty() ? kNoHolder : _holder) + ' ' + std::to_string(_secondsLeft) + ' ' +
           std::to_string(_duration) + ' ' + std::to_string(_start) + ' ' + unused;
}

bool GearItem::deserialize(const std::string& record) {
    std::istringstream stream(record);
    std::vector<std::string> fields;
    for (std::string field; stream >> field;) {
        fields.push_back(field);
    }
    if (fields.size() != 9) {
        return false;
    }
    int id = 0;
    unsigned level = 0;
    int state = 0;
    long left = 0;
    long duration = 0;
    int64_t start = 0;
    float unused = 0;
    // A negative level is no level.
    long long signedLevel = 0;
    if (!parseInteger(fields[0], id) || !parseInteger(fields[2], signedLevel) || signedLevel < 0 ||
        signedLevel > std::numeric_limits<unsigned>::max() || !parseInteger(fields[3], state) ||
        !parseInteger(fields[5], left) || !parseInteger(fields[6], duration) ||
        !parseInteger(fields[7], start) || !parseFloat(fields[8], unused)) {
        return false;
    }
    level = static_cast<unsigned>(signedLevel);
    if (state < Idle || state > Extracting || gearKindOrder(fields[1]) == 0) {
        return false;
    }
    _id = id;
    _name = fields[1];
    _level = level;
    _order = gearKindOrder(_name);
    _state = state;
    _holder = fields[4] == kNoHolder ? "" : fields[4];
    _secondsLeft = left;
    _duration = std::max(1L, duration);
    _start = start;
    _unused = unused;
    if (_state == Idle) {
        _duration = 1;
        _secondsLeft = 0;
        _start = 0;
    }
    return true;
}

bool GearItem::compare(const GearItem* a, const GearItem* b) {
    if (a->_order != b->_order) {
        return a->_order < b->_order;
    }
    if (a->_level != b->_level) {
        return a->_level > b->_level;
    }
    if (a->_state != b->_state) {
        return a->_state < b->_state;
    }
    return a->_id < b->_id;
}

void GearItem::extract() {
    SW_ASSERT(isEquipped());
    SW_ASSERT(InventoryGear::shared().isFreeSpace());
    _duration = _secondsLeft = GearsBase::shared().timeExtract(_level);
    _start = wallSeconds();
    _state = Extracting;
}

void GearItem::equip(const std::string& holder) {
    SW_ASSERT(holder.empty() == isEquipped());
    SW_ASSERT(_secondsLeft == 0);
    _holder = holder;
}

bool GearItem::update(float) {
    if (_duration < 1) {
        return false;
    }
    const int64_t now = wallSeconds();
    // A clock set back would otherwise leave more than the whole duration to wait.
    if (_start == 0 || now < _start) {
        _start = now;
    }
    _secondsLeft = static_cast<long>(std::max<int64_t>(0, _duration - (now - _start)));
    const IntrusivePtr<GearItem> keep(this);
    observer.pushevent(static_cast<float>(_secondsLeft));
    if (_secondsLeft > 0) {
        return false;
    }
    if (_state == Extracting) {
        _holder.clear();
    }
    _duration = 0;
    _state = Idle;
    return true;
}

void GearItem::merge(const GearItem& other) {
    SW_ASSERT(&other != this);
    SW_ASSERT(other._name == _name && other._level == _level);
    SW_ASSERT(_level < GearsBase::shared().maxLevel());
    _duration = _secondsLeft = GearsBase::shared().timeUpgrade(_level);
    _start = wallSeconds();
    _state = Upgrading;
    ++_level;
}

void GearItem::rateTime() {
    _duration = 1;
}

unsigned GearItem::checkOrder() {
    _order = gearKindOrder(_name);
    return _order;
}

void GearItem::setKind(const std::string& name, unsigned level) {
    _name = name;
    _level = level;
    checkOrder();
}

void GearItem::returnToInventory() {
    _holder.clear();
    _state = Idle;
    _duration = 1;
    _secondsLeft = 0;
    _start = 0;
}

} // namespace sw
