#pragma once

namespace sw {

// Reference-counted base of every engine and game object. A new object starts with a
// count of 1 and is not in the autorelease pool; autorelease() hands that first
// reference to the pool, which releases it when it is drained at the end of the frame.
class Ref {
public:
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();

    unsigned int getReferenceCount() const { return _referenceCount; }
    // Unique for the process and ascending in creation order; fits an int tag.
    int getObjectId() const { return _objectId; }

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
    int _objectId;
};

// Number of Ref objects currently alive; tests use it to find leaks.
long liveRefCount();

} // namespace sw
