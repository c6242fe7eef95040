/*
 * Imitates a game service in memory, with the sign-in flag, callback and best scores in one shared
 * static. signIn sets the flag before it runs the callback, so isSignedIn is already true inside
 * it. Scores are kept whether signed in or not, and signOut leaves them in place.
 */
#include "GameServices.h"

#include "base/Log.h"

#include <cinttypes>
#include <map>

namespace sw {

namespace {

struct ServicesState {
    GameServices::ConnectionCallback onConnected;
    bool signedIn = false;
    std::map<std::string, std::int64_t> best;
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

void GameServices::submitScore(const std::string& board, std::int64_t score) {
    logTagged(LogLevel::Info, "services", "leaderboard [%s]: score %" PRId64 " submitted locally%s",
              board.c_str(), score, state().signedIn ? "" : " (not signed in)");
    // try_emplace stores only a board's first score, so even a negative one counts. After 50, a 40
    // changes nothing and a 60 replaces it.
    const auto [entry, added] = state().best.try_emplace(board, score);
    if (!added && score > entry->second) {
        entry->second = score;
    }
}

std::optional<std::int64_t> GameServices::bestScore(const std::string& board) {
    const auto found = state().best.find(board);
    if (found == state().best.end()) {
        return std::nullopt;
    }
    return found->second;
}

void GameServices::reset() {
    state() = ServicesState();
}

} // namespace sw
