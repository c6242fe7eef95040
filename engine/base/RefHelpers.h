#pragma once

namespace sw {

// Ends a create(): hands the first reference to the autorelease pool and keeps the static type.
template <class T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Ends a create() whose init may fail: a failed object is released and null is returned,
// otherwise the object is autoreleased.
template <class T> T* autoreleaseIfInit(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    return autoreleased(object);
}

// Points a retaining member at `value`. Retain before release so re-seating onto the only
// owner is safe.
template <class T> void reseat(T*& slot, T* value) {
    if (value) {
        value->retain();
    }
    if (slot) {
        slot->release();
    }
    slot = value;
}

} // namespace sw
