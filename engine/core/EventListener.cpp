/*
 * Creates the four kinds of listener, each handed to the autorelease pool, so it lives on only if
 * someone, such as the dispatcher, retains it.
 */
#include "core/EventListener.h"

#include "base/RefHelpers.h"

namespace sw {

TouchListener* TouchListener::create() {
    return autoreleased(new TouchListener());
}

MultiTouchListener* MultiTouchListener::create() {
    return autoreleased(new MultiTouchListener());
}

KeyboardListener* KeyboardListener::create() {
    return autoreleased(new KeyboardListener());
}

WheelListener* WheelListener::create() {
    return autoreleased(new WheelListener());
}

} // namespace sw
