#pragma once

#include "actions/ActionInstant.h"

namespace sw {

// Instant actions that set the target's "enabled" property to yes or no through the
// property table, so any node kind that knows the property (or an extended node's own hook)
// takes part. Each is the other's reverse.
class ActionEnable : public ActionInstant {
public:
    // Autoreleased, like every engine action.
    static ActionEnable* create();
    void execute() override;
    ActionEnable* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class ActionDisable : public ActionInstant {
public:
    static ActionDisable* create();
    void execute() override;
    ActionDisable* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

} // namespace sw
