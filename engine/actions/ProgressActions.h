#pragma once

#include "actions/ActionInterval.h"

namespace sw {

class ProgressTimer;

// Move a progress timer's percentage over time. On a target that is not a progress timer
// they do nothing (a content error, logged once per start).

// From the percentage at the start to `percentage`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    ProgressTo* clone() const override { return create(getDuration(), _to); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo(float duration, float percentage) : ActionInterval(duration), _to(percentage) {}
    ProgressTimer* _timer = nullptr;
    float _from = 0;
    float _to;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override { return create(getDuration(), _from, _to); }
    ProgressFromTo* reverse() const override { return create(getDuration(), _to, _from); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), _from(from), _to(to) {}
    ProgressTimer* _timer = nullptr;
    float _from;
    float _to;
};

} // namespace sw
