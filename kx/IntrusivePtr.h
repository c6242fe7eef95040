#pragma once

#include "base/Macros.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace sw {

class Action;

// Owning pointer to a Ref-derived object: each IntrusivePtr holds one reference.
template <class T> class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* ptr) { reset(ptr); }
    IntrusivePtr(const IntrusivePtr& other) { reset(other._ptr); }
    IntrusivePtr(IntrusivePtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    IntrusivePtr(const IntrusivePtr<U>& other) {
        reset(other.ptr());
    }
    virtual ~IntrusivePtr() { reset(nullptr); }

    IntrusivePtr& operator=(const IntrusivePtr& other) {
        reset(other._ptr);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    IntrusivePtr& operator=(const IntrusivePtr<U>& other) {
        reset(other.ptr());
        return *this;
    }
    IntrusivePtr& operator=(T* ptr) {
        reset(ptr);
        return *this;
    }

    // Retain before release, so re-seating onto an object owned only by the old pointer is safe.
    void reset(T* ptr) {
        if (ptr == _ptr) {
            return;
        }
        if (ptr) {
            ptr->retain();
        }
        if (_ptr) {
            _ptr->release();
        }
        _ptr = ptr;
    }

    T* ptr() const { return _ptr; }
    operator T*() const { return _ptr; }
    T* operator->() const {
        SW_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*() const {
        SW_ASSERT(_ptr);
        return *_ptr;
    }

    bool operator==(const IntrusivePtr& other) const { return _ptr == other._ptr; }
    bool operator==(const T* other) const { return _ptr == other; }
    bool operator==(std::nullptr_t) const { return _ptr == nullptr; }
    bool operator<(const IntrusivePtr& other) const { return _ptr < other._ptr; }

private:
    T* _ptr = nullptr;
};

using ActionPointer = IntrusivePtr<Action>;

// A new T as the only owner (count 1): constructed, never put into the autorelease pool.
template <class T, class... Args> IntrusivePtr<T> make_intrusive(Args&&... args) {
    IntrusivePtr<T> object(new T(std::forward<Args>(args)...));
    object->release();
    return object;
}

// The create/init convention: `static Pointer create(args...) { return makeAndInit<T>(args...); }`
// gives a new object when its init accepts the arguments and null (the object released) otherwise.
template <class T, class... Args> IntrusivePtr<T> makeAndInit(Args&&... args) {
    IntrusivePtr<T> object = make_intrusive<T>();
    if (!object->init(std::forward<Args>(args)...)) {
        return nullptr;
    }
    return object;
}

} // namespace sw
