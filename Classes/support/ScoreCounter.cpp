/*
 * Keeps the player's currency amounts as XTEA word pairs, both in memory and in the user data.
 * Adding, subtracting, setting and loading all end in change(), which deciphers the held amount,
 * applies the delta, stores the new pair, tells the listeners and saves if asked. The key must be
 * ready before onCreate() reads the saved pairs, so the constructor derives it.
 */
#include "support/ScoreCounter.h"

#include "common.h"
#include "support/UserData.h"

#include <algorithm>
#include <climits>

#ifndef SW_CURRENCY_KEY_TEXT
#error "SW_CURRENCY_KEY_TEXT comes from the build setting SW_CURRENCY_KEY"
#endif

namespace sw {

namespace {

constexpr char kKeyText[] = SW_CURRENCY_KEY_TEXT;
// The size counts the closing NUL, hence 33 for 32 characters.
static_assert(sizeof(kKeyText) == 33, "the currency key text has 32 characters");

std::string idText(int id) {
    return toStr(id);
}

} // namespace

XteaWord XteaWord::encipher(int32_t value, const xtea::Key& key) {
    xtea::Block block{static_cast<uint32_t>(value), 1};
    xtea::crypt(block, key);
    return {block[0], block[1]};
}

int32_t XteaWord::decipher(const xtea::Key& key) const {
    xtea::Block block{left, right};
    xtea::decrypt(block, key);
    // The second half, the 1 put in by encipher(), carries no part of the amount and is dropped.
    return static_cast<int32_t>(block[0]);
}

ScoreCounter::ScoreCounter() {
    xtea::convertKeyToXtea(kKeyText, _key);
}

void ScoreCounter::onCreate() {
    UserData& user = UserData::shared();
    const int version = user.version();
    // A missing word reads as that word of the enciphered empty block, so a store without
    // the pair deciphers to 0.
    xtea::Block empty{0, 0};
    xtea::crypt(empty, _key);
    for (int id = 0; id < currency::kCount; ++id) {
        int value = 0;
        if (version < 2) {
            value = user.get<int>(kUser_ScoresPrefix + idText(id), 0);
        } else {
            const XteaWord stored{user.get<unsigned>(kUser_ScoresLeft + idText(id), empty[0]),
                                  user.get<unsigned>(kUser_ScoresRight + idText(id), empty[1])};
            value = stored.decipher(_key);
        }
        // Saving here turns a plain stored value into a pair. Zero and negative values get no
        // entry and so read as 0.
        if (value > 0) {
            addMoney(id, value, true);
        }
    }
}

void ScoreCounter::addMoney(int id, int amount, bool save) {
    change(id, amount, save);
}

void ScoreCounter::subMoney(int id, int amount, bool save) {
    // Widened before the negation, because -INT_MIN does not fit an int.
    change(id, -static_cast<long long>(amount), save);
}

void ScoreCounter::setMoney(int id, int value, bool save) {
    change(id, static_cast<long long>(value) - getMoney(id), save);
}

void ScoreCounter::change(int id, long long delta, bool save) {
    const long long wide = static_cast<long long>(getMoney(id)) + delta;
    // At INT_MAX a delta of 5 leaves INT_MAX instead of wrapping to a negative amount.
    const int value = static_cast<int>(std::clamp<long long>(wide, INT_MIN, INT_MAX));
    const XteaWord word = XteaWord::encipher(value, _key);
    _values[id] = word;
    // The pair is stored first, so a listener that calls getMoney() gets the new amount.
    observer(id).pushevent(value);
    if (save) {
        UserData& user = UserData::shared();
        user.write<unsigned>(kUser_ScoresLeft + idText(id), word.left);
        user.write<unsigned>(kUser_ScoresRight + idText(id), word.right);
        user.save();
    }
}

int ScoreCounter::getMoney(int id) const {
    auto it = _values.find(id);
    return it == _values.end() ? 0 : it->second.decipher(_key);
}

ScoreCounter::Listeners& ScoreCounter::observer(int id) {
    return _observers[id];
}

XteaWord ScoreCounter::word(int id) const {
    auto it = _values.find(id);
    return it == _values.end() ? XteaWord{} : it->second;
}

} // namespace sw
