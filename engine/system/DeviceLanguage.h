#pragma once

#include <string>

namespace sw {

enum class LanguageType {
    English,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Norwegian,
    Polish,
    Turkish,
    Ukrainian,
    Other,
};

// The language part of the first set locale variable among LC_ALL, LC_MESSAGES and LANG,
// lower-cased ("de_AT.UTF-8" gives "de"). "en" when none is set, for "C" and "POSIX", and
// when the value does not start with a two- or three-letter language code.
std::string deviceLanguageCode();
LanguageType deviceLanguageType();

// Replaces the answer of deviceLanguageCode() with `code` as given; "" clears it.
void setDeviceLanguageOverride(const std::string& code);

} // namespace sw
