#pragma once

#include "Observer.h"
#include "Singlton.h"
#include "loadxml/Xtea.h"

#include <cstdint>
#include <map>
#include <string>

namespace sw {

// The currency ids; the table is closed.
namespace currency {
inline constexpr int kLevelMoney = 0;
inline constexpr int kCrystals = 1;
inline constexpr int kLives = 2;
inline constexpr int kFuel = 3;
inline constexpr int kTime = 4;
inline constexpr int kStars = 5;
inline constexpr int kReserveMoney = 6;
inline constexpr int kCount = 7;
} // namespace currency

// Saved currency N: the two enciphered words under "scores_L" + N and "scores_R" + N as
// unsigned decimal text (format 2); stores before format 2 hold the plain value under
// "scores_" + N.
inline constexpr char kUser_ScoresPrefix[] = "scores_";
inline constexpr char kUser_ScoresLeft[] = "scores_L";
inline constexpr char kUser_ScoresRight[] = "scores_R";

// A value held enciphered: the block (value, 1) through the store's block cipher.
struct XteaWord {
    uint32_t left = 0;
    uint32_t right = 0;

    static XteaWord encipher(int32_t value, const xtea::Key& key);
    int32_t decipher(const xtea::Key& key) const;
};

// The seven currencies of the player. Values stay enciphered in memory between calls, which
// keeps them from plain sight in a memory editor; no call checks for negative results, so
// callers check affordability before spending.
class ScoreCounter : public Singlton<ScoreCounter> {
public:
    using Listeners = Observer<ScoreCounter, void(int)>;

    // Reads the saved currencies (either format) and rewrites each non-zero one in format 2.
    void onCreate() override;

    void addMoney(int id, int amount, bool save);
    void subMoney(int id, int amount, bool save);
    void setMoney(int id, int value, bool save);
    // Adds delta (the result saturates at the range of int), tells the id's listeners the new
    // value even when delta is 0, then, when asked, writes the pair and saves the user data.
    void change(int id, long long delta, bool save);
    // 0 for an id never set.
    int getMoney(int id) const;
    // The id's listeners, tagged by their owner (screens use their node id); made on first use.
    Listeners& observer(int id);

    // The enciphered words of a currency as held in memory.
    XteaWord word(int id) const;

private:
    friend class Singlton<ScoreCounter>;
    ScoreCounter();

    xtea::Key _key{};
    std::map<int, XteaWord> _values;
    std::map<int, Listeners> _observers;
};

} // namespace sw
