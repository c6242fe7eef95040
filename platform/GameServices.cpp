#include "GameServices.h"

#include "base/Log.h"

namespace sw {

namespace {

struct ServicesState {
    GameServices::ConnectionCallback onConnected;
    bool signedIn = false;
};

ServicesState& state() {
    static ServicesState s;
    return s;
}

} // namespace

void GameServices::setConnectionCallback(ConnectionCallback callback) {
    state().onConnected = std::move(callback);
}

void GameServices::signIn() {
    logTagged(LogLevel::Info, "services", "signed in to the local game services");
    state().signedIn = true;
    // Copied: the callback may install another one.
    ConnectionCallback callback = state().onConnected;
    if (callback) {
        callback();
    }
}

void GameServices::signOut() {
    state().signedIn = false;
}

bool GameServices::isSignedIn() {
    return state().signedIn;
}

void GameServices::reset() {
    state() = ServicesState();
}

} // namespace sw
