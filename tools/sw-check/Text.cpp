/*
 * Small text helpers for messages and for checking the numbers in descriptions; both number
 * parsers trim first and write the result only on success.
 */
#include "sw-check/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sw::check {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trimmed(const std::string& text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && space(text[begin])) {
        ++begin;
    }
    while (end > begin && space(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool wholeNumber(const std::string& text, long long* value) {
    const std::string t = trimmed(text);
    // Ten digits at most keep stoll() within range; the limit below then refuses 4294967296.
    // Leading zeros count as digits, so eleven characters fail even for the value 1.
    if (t.empty() || t.size() > 10 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const long long v = std::stoll(t);
    if (v > 4294967295LL) {
        return false;
    }
    if (value) {
        *value = v;
    }
    return true;
}

bool number(std::string text, double* value) {
    text = trimmed(text);
    // "1,5" reads as 1.5, and "1,000" as 1, not a thousand.
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "12px" fails; infinities and NaN, which strtod()
    // accepts, fail too.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) {
        return false;
    }
    if (value) {
        *value = v;
    }
    return true;
}

} // namespace sw::check
