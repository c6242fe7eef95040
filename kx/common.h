#pragma once

#include <sstream>
#include <string>

namespace sw {

// True only for "yes", "Yes", "true" and "True"; "1", "TRUE" and "" are false.
bool strToBool(const std::string& value);

// T = int, unsigned int, float: 0 for the empty text or text a stream cannot read.
template <class T> T strTo(const std::string& value) {
    if (value.empty())
        return T(0);
    std::istringstream in(value);
    T result{};
    if (!(in >> result))
        return T(0);
    return result;
}

std::string toStr(bool value);

// Default stream formatting: floats with six significant digits and no trailing zeros.
template <class T> std::string toStr(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace sw
