#include "core/EventListener.h"

namespace sw {

namespace {

template <typename T> T* autoreleased(T* listener) {
    listener->autorelease();
    return listener;
}

} // namespace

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
