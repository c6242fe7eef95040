#include "common.h"

namespace sw {

bool strToBool(const std::string& value) {
    return value == "yes" || value == "Yes" || value == "true" || value == "True";
}

std::string toStr(bool value) {
    return value ? "yes" : "no";
}

} // namespace sw
