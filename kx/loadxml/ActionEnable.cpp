#include "loadxml/ActionEnable.h"

#include "common.h"
#include "loadxml/xmlProperties.h"

namespace sw {

namespace {

template <class T> T* autoreleasedNew() {
    T* action = new T();
    action->autorelease();
    return action;
}

void setEnabled(Node* target, bool enabled) {
    if (target) {
        xmlLoader::setProperty(target, xmlLoader::kEnabled, toStr(enabled));
    }
}

} // namespace

ActionEnable* ActionEnable::create() {
    return autoreleasedNew<ActionEnable>();
}

void ActionEnable::execute() {
    setEnabled(_target, true);
}

ActionInstant* ActionEnable::reverse() const {
    return ActionDisable::create();
}

ActionDisable* ActionDisable::create() {
    return autoreleasedNew<ActionDisable>();
}

void ActionDisable::execute() {
    setEnabled(_target, false);
}

ActionInstant* ActionDisable::reverse() const {
    return ActionEnable::create();
}

} // namespace sw
