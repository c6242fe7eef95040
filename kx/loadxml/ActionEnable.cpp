/*
 * Switches a target's "enabled" property by handing "yes" or "no" as text to the property setter.
 * Both actions go through one helper and differ only in the flag they pass.
 */
#include "loadxml/ActionEnable.h"

#include "base/RefHelpers.h"
#include "common.h"
#include "loadxml/xmlProperties.h"

namespace sw {

namespace {

void setEnabled(Node* target, bool enabled) {
    // An action run without a target does nothing.
    if (target) {
        xmlLoader::setProperty(target, xmlLoader::kEnabled, toStr(enabled));
    }
}

} // namespace

ActionEnable* ActionEnable::create() {
    return autoreleased(new ActionEnable());
}

void ActionEnable::execute() {
    setEnabled(_target, true);
}

ActionInstant* ActionEnable::reverse() const {
    return ActionDisable::create();
}

ActionDisable* ActionDisable::create() {
    return autoreleased(new ActionDisable());
}

void ActionDisable::execute() {
    setEnabled(_target, false);
}

ActionInstant* ActionDisable::reverse() const {
    return ActionEnable::create();
}

} // namespace sw
