#include "Singlton.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

class ReentrantService : public Singlton<ReentrantService> {
public:
    void onCreate() override {
        ++onCreateCalls;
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
    friend class Singlton<ReentrantService>;
    ReentrantService() { ++constructions; }

public:
    static inline int constructions = 0;
};

TEST(Singlton, SharedFromInsideOnCreateReturnsTheSameInstanceWithoutRecursion) {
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

} // namespace
} // namespace sw
