#pragma once

namespace sw {

// Ends a create(): an object whose init failed is released and null is returned, otherwise
// the object is handed to the autorelease pool.
template <class T> T* autoreleaseIfInit(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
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
