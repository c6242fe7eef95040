/*
 * Works out the user's language from an override or the locale environment variables, then maps
 * the code to a LanguageType. The environment is read again on each call without an override, so
 * nothing has to be initialised first.
 */
#include "system/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace sw {

namespace {

std::string& languageOverride() {
    static std::string code;
    return code;
}

std::string languageOfLocale(const std::string& locale) {
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return "en";
    std::string code;
    // Copies letters up to the first separator: "pt_BR.UTF-8" stops at '_' and gives "pt". Any
    // other character before a separator rejects the whole value.
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-')
            break;
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return "en";
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return code.size() == 2 || code.size() == 3 ? code : "en";
}

} // namespace

std::string deviceLanguageCode() {
    if (!languageOverride().empty())
        return languageOverride();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset, and the next name is tried. The first
        // non-empty one decides, even if it only yields the "en" fallback.
        if (value && *value)
            return languageOfLocale(value);
    }
    return "en";
}

LanguageType deviceLanguageType() {
    static const std::pair<const char*, LanguageType> table[] = {
        {"en", LanguageType::English},   {"zh", LanguageType::Chinese},   {"fr", LanguageType::French},
        {"it", LanguageType::Italian},   {"de", LanguageType::German},    {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},     {"ru", LanguageType::Russian},   {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese},  {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
        {"nb", LanguageType::Norwegian}, {"nn", LanguageType::Norwegian}, {"no", LanguageType::Norwegian},
        {"pl", LanguageType::Polish},    {"tr", LanguageType::Turkish},   {"uk", LanguageType::Ukrainian},
    };
    // Codes are compared exactly, so an override of "DE" matches no entry and gives Other.
    const std::string code = deviceLanguageCode();
    for (const auto& [name, type] : table) {
        if (code == name)
            return type;
    }
    return LanguageType::Other;
}

void setDeviceLanguageOverride(const std::string& code) {
    languageOverride() = code;
}

} // namespace sw
