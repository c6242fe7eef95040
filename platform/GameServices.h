#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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

    // Reports a score to a leaderboard (the game's one board has the empty identifier). The
    // desktop stand-in logs the board and the score and keeps the best score of each board
    // for this process; nothing leaves the machine and nothing is saved.
    static void submitScore(const std::string& board, std::int64_t score);
    // The best score submitted to the board since the last reset; none before the first.
    static std::optional<std::int64_t> bestScore(const std::string& board);

    // Signed out, no callback, no scores (tests).
    static void reset();
};

} // namespace sw
