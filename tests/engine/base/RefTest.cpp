/*
 * Checks reference counting together with the autorelease pool. Probe objects set a flag when
 * destroyed, so a test can tell at which release or drain an object died. The pool is shared by
 * the whole process, so the tests drain what they put into it.
 */
#include "base/Ref.h"
#include "base/AutoreleasePool.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// The destructor writes through the pointer, so the flag has to outlive the object.
struct Probe : Ref {
    explicit Probe(bool* deleted) : _deleted(deleted) {}
    ~Probe() override { *_deleted = true; }
    bool* _deleted;
};

TEST(Ref, NewObjectStartsAtOneOutsideThePool) {
    bool deleted = false;
    auto* p = new Probe(&deleted);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::instance().contains(p));
    p->release();
    EXPECT_TRUE(deleted);
}

TEST(Ref, IdsAscendInCreationOrder) {
    bool d1 = false, d2 = false, d3 = false;
    auto* a = new Probe(&d1);
    auto* b = new Probe(&d2);
    auto* c = new Probe(&d3);
    EXPECT_LT(a->getObjectId(), b->getObjectId());
    EXPECT_LT(b->getObjectId(), c->getObjectId());
    a->release();
    b->release();
    c->release();
}

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    bool kept = false, dropped = false;
    auto* keep = new Probe(&kept);
    auto* drop = new Probe(&dropped);
    keep->autorelease();
    drop->autorelease();
    // The count is now 2, one for the pool and one for this test. The drain gives up the pool's
    // share only.
    keep->retain();
    EXPECT_FALSE(dropped);
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(kept);
    EXPECT_EQ(keep->getReferenceCount(), 1u);
    keep->release();
    EXPECT_TRUE(kept);
}

// A destructor may autorelease again, even from a drain nested in a release; one drain
// still empties the pool, and the pool works the same on the next frame.
TEST(Ref, DrainEmptiesThePoolOfWhatDestructorsAutoreleaseToo) {
    // Passes its reference to next on to the pool while being destroyed, so the pool grows during
    // its own drain.
    struct Chain : Ref {
        Ref* next;
        bool drainInside;
        Chain(Ref* n, bool nested) : next(n), drainInside(nested) {}
        ~Chain() override {
            if (next) {
                next->autorelease();
            }
            if (drainInside) {
                AutoreleasePool::instance().drain();
            }
        }
    };
    for (int frame = 0; frame < 2; ++frame) {
        bool last = false;
        auto* tail = new Probe(&last);
        // In the second round this destructor also starts a drain of its own while the outer one
        // is still running.
        auto* middle = new Chain(tail, frame == 1);
        (new Chain(middle, false))->autorelease();
        AutoreleasePool::instance().drain();
        EXPECT_TRUE(last) << frame;
        EXPECT_EQ(AutoreleasePool::instance().size(), 0u) << frame;
    }
}

} // namespace
} // namespace sw
