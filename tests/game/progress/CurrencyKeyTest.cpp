/*
 * Checks the currency key at both ends of its use. The CMake script that accepts or refuses a key
 * is run as a separate process, and the key this build was configured with is used to decipher
 * what ScoreCounter saved. The second check goes from setMoney through the saved file back to the
 * plain value.
 */
#include "ProgressFixture.h"

#include "loadxml/Xtea.h"
#include "support/ProgramRun.h"
#include "support/ScoreCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

TEST(CurrencyKeySetting, ConfigureAcceptsOnlyThirtyTwoAsciiLettersAndDigits) {
    struct Case {
        std::string key;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"Ab3dEf6hIj9lMn2pQr5tUv8xYz1b4D7f", true},
        {"00000000000000000000000000000000", true},
        {"Ab3dEf6hIj9lMn2pQr5tUv8xYz1b4D7", false},   // 31
        {"Ab3dEf6hIj9lMn2pQr5tUv8xYz1b4D7fg", false}, // 33
        {"Ab3dEf6hIj9lMn2pQr5tUv8xYz1b4D7-", false},
        {"Ab3dEf6hIj9lMn2pQr5tUv8xYz1b4D 7", false},
        {"Ab3dEf6hIj9lMn2pQr5tUv8xYz1b4D\xC3\xA9", false}, // 32 bytes, not ASCII
        {"", false},
    };
    for (const Case& c : cases) {
        // The quotes keep the key containing a space in one argument, and the definition stands
        // before -P because CMake passes a script only the variables defined ahead of it.
        const RunResult r = run(std::string(SW_CMAKE_COMMAND) + " '-DSW_CURRENCY_KEY=" + c.key + "' -P " +
                                SW_SOURCE_DIR + "/cmake/CurrencyKey.cmake");
        EXPECT_EQ(r.exitCode == 0, c.accepted) << "[" << c.key << "] " << r.output;
        if (!c.accepted) {
            // A non-zero exit could also come from a script that did not run at all, so the
            // message has to show that the key was the reason.
            EXPECT_NE(r.output.find("SW_CURRENCY_KEY must be 32 ASCII letters and digits"), std::string::npos)
                << r.output;
        }
    }
}

class CurrencyKeyTest : public ProgressTest {};

// The pair in memory and in the store is the block (value, 1) enciphered with the key the
// build setting gave.
TEST_F(CurrencyKeyTest, ThePairIsTheValueAndOneEncipheredWithTheConfiguredKey) {
    // sizeof counts the terminating zero of the literal: 32 characters and 1 make 33.
    ASSERT_EQ(sizeof(SW_CURRENCY_KEY_TEXT), 33u);
    xtea::Key key{};
    xtea::convertKeyToXtea(SW_CURRENCY_KEY_TEXT, key);
    for (int value : {0, 5, -3, 2147483647}) {
        ScoreCounter::shared().setMoney(currency::kReserveMoney, value, true);
        const auto entries = saved();
        // The halves are saved as unsigned decimal text and can exceed the range of int, hence
        // stoul. A deciphered -3 is 4294967293 as uint32_t, and the cast to int32_t below turns it
        // back.
        xtea::Block block{static_cast<uint32_t>(std::stoul(entries.at("scores_L6"))),
                          static_cast<uint32_t>(std::stoul(entries.at("scores_R6")))};
        xtea::decrypt(block, key);
        EXPECT_EQ(static_cast<int32_t>(block[0]), value);
        EXPECT_EQ(block[1], 1u);
    }
}

} // namespace
} // namespace sw::test
