/*
 * Checks how the device language is derived from the locale environment variables and how an
 * override replaces it. Each case sets the variables through scoped guards, then compares both the
 * two-letter code and the language type.
 */
#include "system/DeviceLanguage.h"

#include "EnvOverride.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// A null pointer means that the variable is unset for the case.
struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::string code;
    LanguageType type;
};

TEST(DeviceLanguage, ComesFromTheFirstSetLocaleVariable) {
    // LC_ALL comes before LC_MESSAGES, and that before LANG. The code is lowercased and cut at the
    // separator, so RU_ru gives ru and pt-BR gives pt. POSIX in LC_ALL settles on English without
    // looking on to the ja_JP in LANG. A language without its own type, such as ca, keeps its code
    // and reports Other.
    const LocaleCase cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "de", LanguageType::German},
        {nullptr, "fr_FR.UTF-8", "it_IT.UTF-8", "fr", LanguageType::French},
        {"", "", "it_IT.UTF-8", "it", LanguageType::Italian},
        {nullptr, nullptr, "RU_ru", "ru", LanguageType::Russian},
        {nullptr, nullptr, "pt-BR", "pt", LanguageType::Portuguese},
        {nullptr, nullptr, "nb_NO", "nb", LanguageType::Norwegian},
        {nullptr, nullptr, "ca_ES@valencia", "ca", LanguageType::Other},
        {nullptr, nullptr, "C", "en", LanguageType::English},
        {nullptr, nullptr, "C.UTF-8", "en", LanguageType::English},
        {"POSIX", nullptr, "ja_JP", "en", LanguageType::English},
        {nullptr, nullptr, "x", "en", LanguageType::English},
        {nullptr, nullptr, nullptr, "en", LanguageType::English},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.code + " from " + (c.lang ? c.lang : "(unset)"));
        // The guards live for one iteration, so no case inherits variables from the one before.
        test::EnvOverride all("LC_ALL", c.lcAll);
        test::EnvOverride messages("LC_MESSAGES", c.lcMessages);
        test::EnvOverride lang("LANG", c.lang);
        EXPECT_EQ(deviceLanguageCode(), c.code);
        EXPECT_EQ(deviceLanguageType(), c.type);
    }
}

TEST(DeviceLanguage, OverrideWinsUntilCleared) {
    // German is a language the override table does not contain, so the final check can tell that
    // the environment is being read again.
    test::EnvOverride all("LC_ALL", "de_DE.UTF-8");
    const std::pair<std::string, LanguageType> cases[] = {
        {"zh", LanguageType::Chinese}, {"ko", LanguageType::Korean}, {"uk", LanguageType::Ukrainian},
        {"tr", LanguageType::Turkish}, {"vi", LanguageType::Other},  {"hu", LanguageType::Hungarian},
        {"nl", LanguageType::Dutch},   {"pl", LanguageType::Polish}, {"es", LanguageType::Spanish},
    };
    for (const auto& [code, type] : cases) {
        SCOPED_TRACE(code);
        setDeviceLanguageOverride(code);
        EXPECT_EQ(deviceLanguageCode(), code);
        EXPECT_EQ(deviceLanguageType(), type);
    }
    setDeviceLanguageOverride("");
    EXPECT_EQ(deviceLanguageCode(), "de");
}

} // namespace
} // namespace sw
