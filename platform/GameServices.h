#pragma once

#include <functional>

namespace sw {

// Sign-in to the platform's game services (leaderboards, achievements). The desktop has
// none: signing in connects at once, locally, and nothing about it is stored or sent.
class GameServices {
public:
    using ConnectionCallback = std::function<void()>;

    // Called each time a sign-in connects.
    static void setConnectionCallback(ConnectionCallback callback);
    static void signIn();
    static void signOut();
    static bool isSignedIn();

    // Signed out, no callback (tests).
    static void reset();
};

} // namespace sw
