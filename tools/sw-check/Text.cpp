#include "sw-check/Text.h"

namespace sw::check {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace sw::check
