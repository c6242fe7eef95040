/*
 * Keeps up to four labels in step with the shared score counter. The constructor subscribes one
 * handler per currency under the layer's object id, and the destructor removes them by the same
 * id. In between, init() loads the description, looks up the labels and shows the present amounts
 * without counting. Later changes reach the handlers, which remember the value last passed on so
 * that the next count has a starting point.
 */
#include "layers/ScoreLayer.h"

#include "base/Macros.h"
#include "nodes/Label.h"
#include "support/CountingLabel.h"
#include "support/ScoreCounter.h"

namespace sw {

namespace {

constexpr int kTime = currency::kTime;
constexpr int kFuel = currency::kFuel;
constexpr int kCrystals = currency::kCrystals;
constexpr int kReserve = currency::kReserveMoney;
// The destructor walks this list, so a currency subscribed in the constructor must be here too, or
// its handler would outlive the layer.
constexpr int kFollowed[] = {kTime, kFuel, kCrystals, kReserve};

} // namespace

ScoreLayer::Pointer ScoreLayer::create(const std::string& file) {
    return makeAndInit<ScoreLayer>(file);
}

ScoreLayer::ScoreLayer() {
    // Handlers can run before init() has found the labels; they then just record the value, since
    // a null label is passed over.
    ScoreCounter& counter = ScoreCounter::shared();
    const int tag = getObjectId();
    counter.observer(kTime).add(tag, [this](int value) { onTime(value); });
    counter.observer(kFuel).add(tag, [this](int value) { onFuel(value); });
    counter.observer(kCrystals).add(tag, [this](int value) { onCrystals(value); });
    counter.observer(kReserve).add(tag, [this](int value) { onReserve(value); });
}

ScoreLayer::~ScoreLayer() {
    ScoreCounter& counter = ScoreCounter::shared();
    for (int id : kFollowed) {
        counter.observer(id).remove(getObjectId());
    }
}

bool ScoreLayer::init(const std::string& file) {
    if (!LayerExt::init()) {
        return false;
    }
    setKeyboardEnabled(false);
    load(file);
    _crystals = findLabel(file, "valuegold");
    _fuel = findLabel(file, "valuefuel");
    _time = findLabel(file, "valuetime");
    _reserve = findLabel(file, "valuecoins");

    ScoreCounter& counter = ScoreCounter::shared();
    // The shown values are taken before any change is handled. With 500 crystals the bar opens at
    // "@500", and a gain of 20 then counts from 500 to 520 instead of from 0.
    _shownCrystals = counter.getMoney(kCrystals);
    _shownReserve = counter.getMoney(kReserve);
    if (_crystals) {
        CountingLabel::show(_crystals.ptr(), CountingLabel::text(kCrystalsPrefix, _shownCrystals));
    }
    if (_reserve) {
        CountingLabel::show(_reserve.ptr(), CountingLabel::text(kReservePrefix, _shownReserve));
    }
    onFuel(counter.getMoney(kFuel));
    onTime(counter.getMoney(kTime));
    return true;
}

// A missing label is allowed and gives null silently; a node of that name which is not a label
// also gives null, but is reported as a content error.
Label* ScoreLayer::findLabel(const std::string& file, const char* name) {
    Node* node = getChildByName(name);
    if (!node) {
        return nullptr;
    }
    auto* label = dynamic_cast<Label*>(node);
    if (!label) {
        contentErrorAt(__FILE__, __LINE__, (std::string("the currency bar's ") + name + " is a text").c_str(),
                       file, "");
    }
    return label;
}

// Hours are not split off: 3600 gives 60 minutes and no rest, so "60m ".
std::string ScoreLayer::timeText(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    std::string text;
    if (minutes != 0) {
        text += std::to_string(minutes) + "m ";
    }
    if (rest != 0) {
        text += std::to_string(rest) + "s";
    }
    return text;
}

void ScoreLayer::onCrystals(int value) {
    // The count needs the old value, so _shownCrystals changes afterwards. It holds the last
    // target, not the number on screen: if 170 arrives while 100 is still counting to 150, the new
    // count starts at 150.
    CountingLabel::run(_crystals.ptr(), kCountDuration, _shownCrystals, value, kCrystalsPrefix);
    _shownCrystals = value;
}

void ScoreLayer::onReserve(int value) {
    CountingLabel::run(_reserve.ptr(), kCountDuration, _shownReserve, value, kReservePrefix);
    _shownReserve = value;
}

void ScoreLayer::onFuel(int value) {
    _shownFuel = value;
    if (_fuel) {
        CountingLabel::show(_fuel.ptr(), std::to_string(value));
    }
}

void ScoreLayer::onTime(int value) {
    _shownTime = value;
    if (_time) {
        CountingLabel::show(_time.ptr(), timeText(value));
    }
}

} // namespace sw
