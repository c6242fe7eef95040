/*
 * Pins how an Observer delivers events to callbacks registered under integer ids, and above all
 * what happens when callbacks change the registrations while a delivery runs. Callbacks append
 * numbers to a shared list, so one comparison shows who was called, in which order and with which
 * value. Later tests cover event locking, collected return values and misuse that ends the
 * process.
 */
#include "Observer.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {
namespace {

// Declared without a body: it serves as a type argument, and no object of it is needed.
struct Raiser;
using Calls = std::vector<int>;
using IntObserver = Observer<Raiser, void(int)>;

// Subscribes ids that record (id, value) pairs as id * 100 + value.
void subscribe(IntObserver& observer, Calls& calls, std::initializer_list<int> ids) {
    for (int id : ids) {
        // The list is captured by reference and must outlive the observer's use of the callback;
        // the id is copied because the loop variable goes away.
        observer.add(id, [&calls, id](int value) { calls.push_back(id * 100 + value); });
    }
}

// contains() for the ids 1 to 4.
std::vector<bool> registered(const IntObserver& observer) {
    return {observer.contains(1), observer.contains(2), observer.contains(3), observer.contains(4)};
}

TEST(Observer, DeliversInAscendingIdOrderAndOneCallbackPerId) {
    IntObserver observer;
    Calls calls;
    subscribe(observer, calls, {3, 1, 2});
    // Adding under an existing id replaces the callback, so 2 reports -7 where it would have
    // reported 207.
    observer.add(2, [&calls](int value) { calls.push_back(-value); });

    observer.pushevent(7);
    EXPECT_EQ(calls, (Calls{107, -7, 307}));
}

TEST(Observer, ChangesDuringDeliveryTakeEffectWhenItEnds) {
    struct Case {
        const char* name;
        std::function<void(IntObserver&, Calls&)> duringFirstCallback;
        Calls firstDelivery;
        Calls secondDelivery;
    };
    // Removal and addition differ. Removing 3 from within callback 1 already spares it in the
    // current delivery, which gives 101, 201. An added or replaced callback waits: the old 2 still
    // reports 201, and the new one reports -1 on the next event. Removing an id whose addition is
    // still pending doesn't cancel that addition, so 401 appears the second time.
    const Case cases[] = {
        {"remove a later id", [](IntObserver& o, Calls&) { o.remove(3); }, {101, 201}, {101, 201}},
        {"remove own id", [](IntObserver& o, Calls&) { o.remove(1); }, {101, 201, 301}, {201, 301}},
        {"add a new id",
         [](IntObserver& o, Calls& calls) { o.add(4, [&calls](int v) { calls.push_back(400 + v); }); },
         {101, 201, 301},
         {101, 201, 301, 401}},
        {"replace a later id",
         [](IntObserver& o, Calls& calls) { o.add(2, [&calls](int v) { calls.push_back(-v); }); },
         {101, 201, 301},
         {101, -1, 301}},
        {"remove an id only pending addition",
         [](IntObserver& o, Calls& calls) {
             o.add(4, [&calls](int v) { calls.push_back(400 + v); });
             o.remove(4);
         },
         {101, 201, 301},
         {101, 201, 301, 401}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntObserver observer;
        Calls calls;
        bool first = true;
        std::vector<bool> duringDelivery;
        observer.add(1, [&](int value) {
            calls.push_back(100 + value);
            // The change is made once, so the second delivery shows its lasting effect without
            // repeating it.
            if (first) {
                first = false;
                c.duringFirstCallback(observer, calls);
                // Taken while the delivery is still running, to be compared with the state after
                // it.
                duringDelivery = registered(observer);
            }
        });
        subscribe(observer, calls, {2, 3});

        observer.pushevent(1);
        EXPECT_EQ(calls, c.firstDelivery);
        EXPECT_EQ(duringDelivery, registered(observer)) << "contains() tells what holds once delivery ends";
        calls.clear();
        observer.pushevent(1);
        EXPECT_EQ(calls, c.secondDelivery);
    }
}

// The deferred addition waits for the outermost delivery, not for the nested one that made it: 4
// is absent from the whole first event. The removal of 3 already holds for the rest of both
// levels.
TEST(Observer, NestedDeliveryDefersChangesUntilTheOutermostEnds) {
    IntObserver observer;
    Calls calls;
    observer.add(1, [&](int depth) {
        calls.push_back(100 + depth);
        // Limits the nesting to one level; without the condition the callback would raise events
        // endlessly.
        if (depth == 0) {
            observer.pushevent(1);
        }
    });
    observer.add(2, [&](int depth) {
        calls.push_back(200 + depth);
        if (depth == 1) {
            observer.remove(3);
            observer.add(4, [&calls](int d) { calls.push_back(400 + d); });
        }
    });
    subscribe(observer, calls, {3});

    observer.pushevent(0);
    // Inner delivery: 1, 2 (which removes 3 and adds 4); then the outer one resumes at 2.
    EXPECT_EQ(calls, (Calls{100, 101, 201, 200}));

    calls.clear();
    // The value 5 triggers neither condition, so this event just shows who is registered now: 1, 2
    // and 4.
    observer.pushevent(5);
    EXPECT_EQ(calls, (Calls{105, 205, 405}));
}

TEST(Observer, ContainsWhatIsAddedUntilRemoved) {
    IntObserver observer;
    Calls calls;
    subscribe(observer, calls, {1, 3});
    EXPECT_EQ(registered(observer), (std::vector<bool>{true, false, true, false}));
    observer.remove(1);
    // Removing an id that was not registered is allowed and changes nothing.
    observer.remove(2);
    EXPECT_EQ(registered(observer), (std::vector<bool>{false, false, true, false}));
}

// Locks are counted. After two locks and one unlock the observer is still locked, so event 2 is
// lost as well, and unlocking does not replay what was missed.
TEST(Observer, LockedEventsAreDroppedNotQueued) {
    IntObserver observer;
    Calls calls;
    subscribe(observer, calls, {1});

    observer.lockEvents();
    observer.lockEvents();
    observer.pushevent(1);
    observer.unlockEvents();
    observer.pushevent(2);
    observer.unlockEvents();
    EXPECT_TRUE(calls.empty());

    observer.pushevent(3);
    EXPECT_EQ(calls, (Calls{103}));
}

// A lock holds back events, not registrations: 1 is gone and 3 is present once events flow again,
// giving 200 and 300.
TEST(Observer, ChangesWhileLockedStillApply) {
    IntObserver observer;
    Calls calls;
    subscribe(observer, calls, {1, 2});
    observer.lockEvents();
    observer.remove(1);
    subscribe(observer, calls, {3});
    observer.pushevent(0);
    observer.unlockEvents();

    observer.pushevent(0);
    EXPECT_EQ(calls, (Calls{200, 300}));
}

TEST(Observer, PusheventResultCollectsReturnsInCallOrder) {
    Observer<Raiser, bool(int)> observer;
    observer.add(5, [](int v) { return v > 10; });
    observer.add(2, [](int v) { return v > 0; });
    observer.add(9, [](int v) { return v < 0; });

    // Call order is by id and not by time of adding: 2, 5, 9. For the value 3 they answer 3 > 0, 3
    // > 10 and 3 < 0, hence true, false, false.
    EXPECT_EQ(observer.pushevent_result<bool>(3), (std::list<bool>{true, false, false}));
}

TEST(ObserverDeathTest, EmptyFunctionIsAProgrammingError) {
    IntObserver observer;
    // The empty callback is rejected when it is added, before an event could try to call it.
    EXPECT_DEATH(observer.add(1, IntObserver::Callback()), "function");
}

TEST(ObserverDeathTest, UnlockWithoutLockIsAProgrammingError) {
    IntObserver observer;
    EXPECT_DEATH(observer.unlockEvents(), "_lockEventsCounter >= 0");
}

} // namespace
} // namespace sw
