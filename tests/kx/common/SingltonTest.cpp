/*
 * Checks the life cycle of services built on Singlton: creation on first use, a single onCreate()
 * per instance, and dropAll(), which destroys services unless their class opts out. The sample
 * services count their own constructions and destructions in static members, since those numbers
 * must outlive the instances. The counters run on through the whole process and are not set back
 * between tests.
 */
#include "Singlton.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Asks for itself during its own set-up and records what it saw, so the test can judge afterwards.
class ReentrantService : public Singlton<ReentrantService> {
public:
    void onCreate() override {
        ++onCreateCalls;
        // The instance must already be registered when onCreate() runs; otherwise this call would
        // build another one and recurse.
        ReentrantService& again = shared();
        sameInstanceFromInside = &again == this;
        insideSawCreateRunning = again.creating;
        creating = false;
    }

    int onCreateCalls = 0;
    bool creating = true;
    bool sameInstanceFromInside = false;
    bool insideSawCreateRunning = false;

private:
    // The constructor is private, so the base needs friendship to build the object.
    friend class Singlton<ReentrantService>;
    ReentrantService() { ++constructions; }

public:
    static inline int constructions = 0;
};

TEST(Singlton, SharedFromInsideOnCreateReturnsTheSameInstanceWithoutRecursion) {
    // Holds only if nothing in the process has used this service before.
    EXPECT_EQ(ReentrantService::constructions, 0);
    ReentrantService& service = ReentrantService::shared();
    EXPECT_EQ(ReentrantService::constructions, 1);
    EXPECT_EQ(service.onCreateCalls, 1);
    EXPECT_TRUE(service.sameInstanceFromInside);
    EXPECT_TRUE(service.insideSawCreateRunning);

    EXPECT_EQ(&ReentrantService::shared(), &service);
    EXPECT_EQ(service.onCreateCalls, 1);
    EXPECT_EQ(ReentrantService::constructions, 1);
}

// Counts what a reset does to it.
class DroppedService : public Singlton<DroppedService> {
public:
    void onCreate() override { ++onCreateCalls; }
    ~DroppedService() override { ++destructions; }

    int onCreateCalls = 0;
    int value = 0;
    static inline int constructions = 0;
    static inline int destructions = 0;

private:
    friend class Singlton<DroppedService>;
    DroppedService() { ++constructions; }
};

class KeptService : public Singlton<KeptService> {
public:
    // Exempts the service from dropAll(), which is why its value 9 survives below.
    static constexpr bool kKeptByResets = true;
    int value = 0;

private:
    friend class Singlton<KeptService>;
    KeptService() = default;
};

TEST(Singlton, AResetDropsTheServiceAndTheNextUseMakesANewOneUnlessItIsKept) {
    DroppedService::shared().value = 7;
    KeptService::shared().value = 9;
    // Remembered instead of assuming 1, because the counter covers the whole process. After the
    // reset, destructions have to catch up with it.
    const int made = DroppedService::constructions;
    singlton::dropAll();
    EXPECT_EQ(DroppedService::destructions, made) << "dropped at the reset, not at the next use";

    DroppedService& fresh = DroppedService::shared();
    EXPECT_EQ(DroppedService::constructions, made + 1);
    // The 7 went away with the old instance. References taken before a reset must not be used
    // after it.
    EXPECT_EQ(fresh.value, 0);
    EXPECT_EQ(fresh.onCreateCalls, 1) << "the new instance is set up like the first";
    EXPECT_EQ(&DroppedService::shared(), &fresh);
    EXPECT_EQ(KeptService::shared().value, 9);

    // Made again, it registers again: a second reset drops it too.
    singlton::dropAll();
    EXPECT_EQ(DroppedService::destructions, made + 1);
    singlton::dropAll();
    EXPECT_EQ(DroppedService::destructions, made + 1) << "nothing made since, nothing dropped";
}

} // namespace
} // namespace sw
