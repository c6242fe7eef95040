#pragma once

namespace sw {

// Base of process-wide services: `class Service : public Singlton<Service>`, reached through
// Singlton<Service>::shared(). Work that needs other services or content belongs in onCreate.
template <class T> class Singlton {
public:
    virtual ~Singlton() = default;

    // The flag is cleared before onCreate runs, so onCreate (and whatever it starts) may call
    // shared() again and gets the constructed instance without recursion.
    static T& shared() {
        static T instance;
        static bool firstRun = true;
        if (firstRun) {
            firstRun = false;
            static_cast<Singlton&>(instance).onCreate();
        }
        return instance;
    }

    virtual void onCreate() {}

protected:
    Singlton() = default;
    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;
};

} // namespace sw
