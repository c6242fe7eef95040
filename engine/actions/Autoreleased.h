#pragma once

namespace sw {

// Hands the first reference to the autorelease pool and keeps the static type, for the
// create() functions of the actions.
template <class T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

} // namespace sw
