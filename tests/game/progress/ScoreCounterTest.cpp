/*
 * Tests how ScoreCounter holds, saves and announces currency amounts. A change goes to the
 * currency's listeners first and is then written to the UserData store if the caller's last
 * argument asks for it. The tests follow that path through saved(), which shows the stored
 * entries, and restart(), after which amounts have to come from the store. They also cover the
 * older plain format and the limits of int.
 */
#include "ProgressFixture.h"

#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace sw::test {
namespace {

class ScoreCounterTest : public ProgressTest {};

TEST_F(ScoreCounterTest, ASavedCurrencyIsKeptAsItsEncipheredPairAndReadBackAfterARestart) {
    ScoreCounter::shared().addMoney(currency::kCrystals, 5, true);

    const auto entries = saved();
    EXPECT_EQ(entries.count("scores_1"), 0u) << "no plain entry";
    ASSERT_EQ(entries.count("scores_L1"), 1u);
    ASSERT_EQ(entries.count("scores_R1"), 1u);
    EXPECT_EQ(entries.at("version"), "2");
    // The stored halves are compared with the word the counter holds in memory, so the test
    // depends on no particular cipher result.
    const XteaWord word = ScoreCounter::shared().word(currency::kCrystals);
    EXPECT_EQ(entries.at("scores_L1"), std::to_string(word.left));
    EXPECT_EQ(entries.at("scores_R1"), std::to_string(word.right));
    EXPECT_NE(word.left, 5u) << "the value is not held in plain";
    EXPECT_NE(word.right, 1u);

    restart();
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kCrystals), 5);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kFuel), 0);
}

TEST_F(ScoreCounterTest, AnUnsavedChangeIsGoneAfterARestart) {
    // Only the stars are saved. Their save must not carry the lives along, although both amounts
    // are in memory at that time.
    ScoreCounter::shared().addMoney(currency::kLives, 20, false);
    ScoreCounter::shared().addMoney(currency::kStars, 3, true);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kLives), 20);
    restart();
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kLives), 0);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kStars), 3);
}

// Stores written before the format version: plain values, read once and rewritten.
TEST_F(ScoreCounterTest, AFormatOneStoreIsReadFromItsPlainEntriesAndRewrittenAsPairs) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::vector<int> expected; // currencies 0 … 6
    };
    // Each row gives the entries of an old store and the seven amounts expected from it. A
    // negative amount such as -4 reads as 0, and a pair counts only when the version entry is
    // there too.
    const std::vector<Case> cases = {
        {"no currency entries", {}, {0, 0, 0, 0, 0, 0, 0}},
        {"fuel 7", {{"scores_3", "7"}}, {0, 0, 0, 7, 0, 0, 0}},
        {"several, a negative one ignored",
         {{"scores_1", "120"}, {"scores_5", "-4"}, {"scores_6", "33"}},
         {0, 120, 0, 0, 0, 0, 33}},
        {"a pair without the version is not read",
         {{"scores_L1", "1"}, {"scores_R1", "2"}},
         {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Empties the store, so that entries of the previous row cannot leak into this one.
        __userdata::clearDoc();
        UserData& user = UserData::shared();
        for (const auto& [key, value] : c.entries) {
            user.write(key, value);
        }
        // The qualified call bypasses the override in UserData, which would add the version entry
        // and turn this into a format 2 store.
        user.kxUserData::save(); // no version: format 1
        restart();
        for (int id = 0; id < currency::kCount; ++id) {
            EXPECT_EQ(ScoreCounter::shared().getMoney(id), c.expected[id]) << "currency " << id;
        }
        const auto entries = saved();
        for (int id = 0; id < currency::kCount; ++id) {
            // Only amounts above zero are required to have a pair; for the others this loop makes
            // no demand.
            if (c.expected[id] > 0) {
                EXPECT_EQ(entries.count("scores_L" + std::to_string(id)), 1u) << "currency " << id;
            }
        }
        if (c.expected == std::vector<int>(7, 0)) {
            EXPECT_EQ(entries.count("version"), 0u) << "nothing to rewrite, nothing saved";
        } else {
            EXPECT_EQ(entries.at("version"), "2");
            // The second restart reads the rewritten pairs, which proves that the conversion kept
            // the amounts.
            restart();
            for (int id = 0; id < currency::kCount; ++id) {
                EXPECT_EQ(ScoreCounter::shared().getMoney(id), c.expected[id]) << "format 2, currency " << id;
            }
        }
    }
}

TEST_F(ScoreCounterTest, ListenersHearEveryChangeOfTheirCurrencyBeforeItIsSaved) {
    ScoreCounter& scores = ScoreCounter::shared();
    // Set before the listener is added and without saving, so this change is not heard and no pair
    // exists yet.
    scores.setMoney(currency::kCrystals, 40, false);
    std::vector<int> heard;
    std::vector<bool> savedWhenHeard;
    scores.observer(currency::kCrystals).add(7, [&](int value) {
        heard.push_back(value);
        // Looks into the store from inside the callback, which shows whether the save has already
        // happened at that moment.
        savedWhenHeard.push_back(saved().count("scores_L1") != 0);
    });
    // The offset marks fuel in the shared list: an amount of 2 is noted as -1002 and cannot be
    // taken for crystals.
    scores.observer(currency::kFuel).add(7, [&](int value) { heard.push_back(-1000 - value); });

    scores.setMoney(currency::kCrystals, 40, true); // unchanged: still heard
    scores.addMoney(currency::kCrystals, 0, false);
    scores.subMoney(currency::kCrystals, 15, false);
    scores.addMoney(currency::kFuel, 2, false);
    EXPECT_EQ(heard, (std::vector<int>{40, 40, 25, -1002}));
    // The first call hears 40 before its own save, hence false. The next two do not save, but find
    // the pair the first one left. Fuel adds nothing to this list.
    EXPECT_EQ(savedWhenHeard, (std::vector<bool>{false, true, true}));

    scores.observer(currency::kCrystals).remove(7);
    scores.addMoney(currency::kCrystals, 1, false);
    // Still four entries after the removal, while the amount itself goes on from 25 to 26.
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(scores.getMoney(currency::kCrystals), 26);
}

TEST_F(ScoreCounterTest, ValuesSaturateInsteadOfOverflowing) {
    ScoreCounter& scores = ScoreCounter::shared();
    scores.setMoney(currency::kCrystals, INT_MAX, false);
    scores.addMoney(currency::kCrystals, 10, false);
    EXPECT_EQ(scores.getMoney(currency::kCrystals), INT_MAX);
    scores.setMoney(currency::kFuel, -5, false);
    scores.subMoney(currency::kFuel, INT_MIN, false);
    // -5 minus INT_MIN is 2147483643, which fits an int although INT_MIN negated on its own does
    // not. The subtraction therefore has to give the exact result here and not the limit.
    EXPECT_EQ(scores.getMoney(currency::kFuel), INT_MAX - 5 + 1);
    scores.setMoney(currency::kFuel, INT_MIN, false);
    EXPECT_EQ(scores.getMoney(currency::kFuel), INT_MIN);
    scores.subMoney(currency::kFuel, 1, false);
    EXPECT_EQ(scores.getMoney(currency::kFuel), INT_MIN);
}

} // namespace
} // namespace sw::test
