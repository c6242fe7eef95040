/*
 * Follows reference counts through the life of an IntrusivePtr: creation, copy, move,
 * reassignment, upcast and failed initialisation. The tests watch two numbers, the count of a
 * single object and the global liveRefCount(), which is compared with a value taken beforehand
 * because other objects may be alive.
 */
#include "IntrusivePtr.h"

#include "base/AutoreleasePool.h"
#include "base/Ref.h"

#include <gtest/gtest.h>

#include <set>

namespace sw {
namespace {

// A minimal counted object. Its child pointer lets one Probe own another, and init() hands back
// its argument so that a test can choose failure.
class Probe : public Ref {
public:
    using Pointer = IntrusivePtr<Probe>;

    static Pointer create(bool accept) { return makeAndInit<Probe>(accept); }
    bool init(bool accept) { return accept; }

    Pointer child;
};

class DerivedProbe : public Probe {};

TEST(IntrusivePtr, MakeIntrusiveLeavesTheOnlyOwnerOutsideThePool) {
    const long before = liveRefCount();
    {
        auto probe = make_intrusive<Probe>();
        EXPECT_EQ(probe->getReferenceCount(), 1u);
        EXPECT_FALSE(AutoreleasePool::instance().contains(probe));
        EXPECT_EQ(liveRefCount(), before + 1);
    }
    EXPECT_EQ(liveRefCount(), before);
}

TEST(IntrusivePtr, CopiesCountAndMovesDoNot) {
    auto probe = make_intrusive<Probe>();
    Probe::Pointer copy = probe;
    EXPECT_EQ(probe->getReferenceCount(), 2u);

    Probe::Pointer moved = std::move(copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(moved, probe);
    EXPECT_EQ(probe->getReferenceCount(), 2u);

    moved = nullptr;
    EXPECT_EQ(probe->getReferenceCount(), 1u);
}

TEST(IntrusivePtr, SelfAssignmentKeepsTheObject) {
    auto probe = make_intrusive<Probe>();
    Probe::Pointer& alias = probe;
    probe = alias;
    // The pointer is given the object it already holds as sole owner; releasing before retaining
    // would destroy it here.
    probe.reset(probe.ptr());
    EXPECT_EQ(probe->getReferenceCount(), 1u);
}

TEST(IntrusivePtr, ReseatingOntoAnObjectOwnedOnlyByTheOldOneKeepsIt) {
    const long before = liveRefCount();
    auto parent = make_intrusive<Probe>();
    parent->child = make_intrusive<Probe>();
    Probe* child = parent->child;

    // The child's only owner is the object being let go. The new reference must be taken first:
    // the child goes from 1 to 2, then the old parent dies and brings it back to 1. Two live
    // probes become one.
    parent = child;
    EXPECT_EQ(parent.ptr(), child);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(liveRefCount(), before + 1);
}

TEST(IntrusivePtr, UpcastSharesTheCount) {
    IntrusivePtr<DerivedProbe> derived = make_intrusive<DerivedProbe>();
    IntrusivePtr<Ref> base = derived;
    EXPECT_EQ(base.ptr(), static_cast<Ref*>(derived.ptr()));
    EXPECT_EQ(derived->getReferenceCount(), 2u);
}

TEST(IntrusivePtr, OrdersByAddressSoItCanKeyASet) {
    auto a = make_intrusive<Probe>();
    auto b = make_intrusive<Probe>();
    // The second a compares equal to the first, so three entries make a set of two.
    std::set<Probe::Pointer> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(a < b, a.ptr() < b.ptr());
}

TEST(IntrusivePtr, CreateKeepsTheObjectOnlyWhenInitAccepts) {
    const long before = liveRefCount();
    // A refused init yields null and also destroys the half-made object, as the unchanged live
    // count shows.
    EXPECT_EQ(Probe::create(false), nullptr);
    EXPECT_EQ(liveRefCount(), before);

    auto probe = Probe::create(true);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
}

TEST(IntrusivePtrDeathTest, ArrowOnNullIsAProgrammingError) {
    Probe::Pointer empty;
    // The expected text is matched against the failure output, which has to mention _ptr.
    EXPECT_DEATH(empty->child = nullptr, "_ptr");
}

} // namespace
} // namespace sw
