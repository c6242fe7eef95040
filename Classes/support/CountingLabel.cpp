#include "support/CountingLabel.h"

#include "Language.h"
#include "base/Macros.h"
#include "base/RefHelpers.h"
#include "nodes/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sw {

namespace {

void setText(Label* label, const std::string& text) {
    // A localised label shows its source again when the language changes; the number must
    // survive that, so it becomes the source too.
    if (auto* localised = dynamic_cast<Text*>(label)) {
        localised->setSourceString(text);
    }
    label->setString(text);
}

} // namespace

CountingLabel::CountingLabel(float duration, int from, int to, std::string prefix)
    : ActionInterval(duration), _from(from), _to(to), _prefix(std::move(prefix)), _value(from) {}

CountingLabel* CountingLabel::create(float duration, int from, int to, const std::string& prefix) {
    return autoreleased(new CountingLabel(duration, from, to, prefix));
}

CountingLabel* CountingLabel::run(Node* label, float duration, int from, int to, const std::string& prefix) {
    if (!label) {
        return nullptr;
    }
    label->stopActionWithTag(kTag);
    CountingLabel* count = create(duration, from, to, prefix);
    count->setTag(kTag);
    label->runAction(count);
    return count;
}

std::string CountingLabel::text(const std::string& prefix, int value) {
    return prefix + std::to_string(value);
}

CountingLabel* CountingLabel::clone() const {
    return create(getDuration(), _from, _to, _prefix);
}

CountingLabel* CountingLabel::reverse() const {
    return create(getDuration(), _to, _from, _prefix);
}

void CountingLabel::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _label = dynamic_cast<Label*>(target);
    SW_CONTENT_ERROR(_label != nullptr);
    // The first step comes a frame later; until then the label already reads the start.
    _value = _from;
    if (_label) {
        setText(_label, text(_prefix, _from));
    }
}

void CountingLabel::update(float t) {
    const double progress = std::clamp(double(t), 0.0, 1.0);
    // The span of two ints needs 64 bits; truncating towards `from` never passes `to`.
    const long long span = static_cast<long long>(_to) - _from;
    const int value =
        progress >= 1.0
            ? _to
            : static_cast<int>(_from + static_cast<long long>(std::trunc(double(span) * progress)));
    advance(value);
}

void CountingLabel::advance(int value) {
    if (value != _value && _label) {
        setText(_label, text(_prefix, value));
    }
    _value = value;
}

void CountingLabel::show(Label* label, const std::string& shown) {
    if (label) {
        label->stopActionWithTag(kTag);
        setText(label, shown);
    }
}

} // namespace sw
