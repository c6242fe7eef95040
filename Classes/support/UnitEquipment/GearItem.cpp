/*
 * Implements one gear: its text record, its sort order and the timer behind upgrades and removals.
 * merge() and extract() set a duration, a start in wall-clock seconds and a state; update() then
 * works out the remaining time from the clock, tells the observer and, at zero, returns the gear
 * to Idle. The start is an absolute time that serialize() writes out, so the time between saving
 * and loading counts too. The holder string alone decides whether a gear is equipped, and it stays
 * set during an extraction.
 */
#include "support/UnitEquipment/GearItem.h"

#include "base/Macros.h"
#include "support/UnitEquipment/GearsBase.h"
#include "support/UnitEquipment/InventoryGear.h"
#include "system/Clock.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace sw {

namespace {

constexpr char kNoHolder[] = "none";

// The whole text as a number of type T, nothing before or after it.
template <class T> bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && !text.empty();
}

bool parseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

} // namespace

IntrusivePtr<GearItem> GearItem::create(int id) {
    IntrusivePtr<GearItem> gear(new GearItem(id));
    gear->release();
    return gear;
}

void GearItem::serialize(std::string& out) const {
    // The shortest text that reads back as the same float.
    char unused[32];
    const std::to_chars_result written = std::to_chars(unused, unused + sizeof unused, _unused);
    out += std::to_string(_id);
    out += ' ';
    out += _name;
    out += ' ';
    out += std::to_string(_level);
    out += ' ';
    out += std::to_string(_state);
    out += ' ';
    // An empty holder would leave two spaces in a row, and deserialize() would then count eight
    // fields and refuse the record.
    out += _holder.empty() ? kNoHolder : _holder;
    out += ' ';
    out += std::to_string(_secondsLeft);
    out += ' ';
    out += std::to_string(_duration);
    out += ' ';
    out += std::to_string(_start);
    out += ' ';
    out.append(unused, written.ptr);
}

bool GearItem::deserialize(const std::string& record) {
    std::string_view fields[9];
    size_t count = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (size_t at = 0; at < record.size();) {
        if (space(record[at])) {
            ++at;
            continue;
        }
        size_t stop = at;
        while (stop < record.size() && !space(record[stop])) {
            ++stop;
        }
        // A tenth field is refused before it could be written past the array; a holder with a
        // blank in it ends up here.
        if (count == 9) {
            return false;
        }
        fields[count++] = std::string_view(record).substr(at, stop - at);
        at = stop;
    }
    if (count != 9) {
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
    if (!parseNumber(fields[0], id) || !parseNumber(fields[2], signedLevel) || signedLevel < 0 ||
        signedLevel > std::numeric_limits<unsigned>::max() || !parseNumber(fields[3], state) ||
        !parseNumber(fields[5], left) || !parseNumber(fields[6], duration) ||
        !parseNumber(fields[7], start) || !parseFloat(std::string(fields[8]), unused)) {
        return false;
    }
    level = static_cast<unsigned>(signedLevel);
    if (state < Idle || state > Extracting || gearKindOrder(std::string(fields[1])) == 0) {
        return false;
    }
    _id = id;
    _name = std::string(fields[1]);
    _level = level;
    _order = gearKindOrder(_name);
    _state = state;
    _holder = fields[4] == kNoHolder ? std::string() : std::string(fields[4]);
    _secondsLeft = left;
    // update() ignores a duration below 1, so a gear in Upgrading or Extracting would stay there
    // for good.
    _duration = std::max(1L, duration);
    _start = start;
    _unused = unused;
    // With start 0 the first tick sets the start to now and finds 1 second left; a tick one second
    // later finds 0 and returns true.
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
    // Attaching needs a free gear and detaching an attached one; moving between towers takes two
    // calls, the first with an empty holder.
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
    // A listener may drop the last other reference to this gear, and the members are still used
    // after it returns.
    const IntrusivePtr<GearItem> keep(this);
    observer.pushevent(static_cast<float>(_secondsLeft));
    if (_secondsLeft > 0) {
        return false;
    }
    if (_state == Extracting) {
        _holder.clear();
    }
    // With the duration at 0 later ticks return early, so the end is reported once.
    _duration = 0;
    _state = Idle;
    return true;
}

long GearItem::secondsLeftNow() const {
    if (_duration < 1) {
        return _secondsLeft;
    }
    const int64_t now = wallSeconds();
    const int64_t start = _start == 0 || now < _start ? now : _start;
    return static_cast<long>(std::max<int64_t>(0, _duration - (now - start)));
}

void GearItem::merge(const GearItem& other) {
    SW_ASSERT(&other != this);
    SW_ASSERT(other._name == _name && other._level == _level);
    SW_ASSERT(_level < GearsBase::shared().maxLevel());
    // Asked for the level before the increment below; the level rises at once, while the timer
    // still runs.
    _duration = _secondsLeft = GearsBase::shared().timeUpgrade(_level);
    _start = wallSeconds();
    _state = Upgrading;
    ++_level;
}

void GearItem::rateTime() {
    // Start 1000 and now 1020 give 1 - 20, held at 0, so the next update() runs its normal ending,
    // including the detaching after an extraction.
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
    // The same idle timer as after deserialize(). An upgrade in progress is broken off with the
    // level left as it is.
    _duration = 1;
    _secondsLeft = 0;
    _start = 0;
}

} // namespace sw
