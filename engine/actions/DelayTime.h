/*
 * Overrides no update(), so the inherited empty one runs while ActionInterval counts the time down
 * to completion.
 */
#pragma once

#include "actions/ActionInterval.h"

namespace sw {

// Waits; its own reverse.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override { return create(getDuration()); }
    DelayTime* reverse() const override { return create(getDuration()); }

private:
    using ActionInterval::ActionInterval;
};

} // namespace sw
