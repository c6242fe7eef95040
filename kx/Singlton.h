#pragma once

#include <memory>

namespace sw {

namespace singlton {
// Remembers how to drop a service just made; dropAll() drops the services made since the
// last dropAll, newest first.
void registerDrop(void (*drop)());
void dropAll();
} // namespace singlton

// Base of process-wide services: `class Service : public Singlton<Service>`, reached through
// Singlton<Service>::shared(). Work that needs other services or content belongs in onCreate.
//
// Every service registers with the framework's reset when it is made, so resetFramework (and
// resetGame above it) drops it and the next shared() makes a new one, running onCreate again.
// A service whose state is meant to outlive resets, filled once per process, declares
// `static constexpr bool kKeptByResets = true;`. Dropping and remaking happen only between
// runs, on the main thread.
template <class T> class Singlton {
public:
    virtual ~Singlton() = default;

    // The flag is cleared before onCreate runs, so onCreate (and whatever it starts) may call
    // shared() again and gets the constructed instance without recursion.
    static T& shared() {
        Slot& s = slot();
        if (!s.instance) {
            s.make(); // after a reset dropped it
        }
        if (s.firstRun) {
            s.firstRun = false;
            s.instance->onCreate();
        }
        return static_cast<T&>(*s.instance);
    }

    virtual void onCreate() {}

protected:
    Singlton() = default;
    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;

private:
    struct Slot {
        std::unique_ptr<Singlton> instance;
        bool firstRun = true;

        Slot() { make(); }
        void make() {
            instance.reset(create());
            firstRun = true;
            if constexpr (!keptByResets()) {
                singlton::registerDrop(&drop);
            }
        }
    };

    // The first instance is made by thread-safe static initialisation.
    static Slot& slot() {
        static Slot s;
        return s;
    }
    static Singlton* create() { return new T(); }
    static constexpr bool keptByResets() {
        if constexpr (requires { T::kKeptByResets; }) {
            return T::kKeptByResets;
        }
        return false;
    }
    static void drop() { slot().instance.reset(); }
};

} // namespace sw
