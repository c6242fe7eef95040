/*
 * Works out what calling a wave early pays and when a wave's icon shows, and reads the two
 * settings behind this from XML. Both readers accept a value only if the whole text parses and is
 * in range; otherwise they log it and fall back, to 0 for the bonus and to the default for the
 * cooldown.
 */
#include "game/WaveCall.h"

#include "base/Log.h"
#include "common.h"
#include "loadxml/Crypto.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace sw {

namespace {

constexpr const char* kLargestBonusKey = "max_score_for_start_wave";

pugi::xml_node findParameter(const pugi::xml_node& root, const char* key) {
    if (pugi::xml_node byElement = root.child(key)) {
        return byElement;
    }
    return root.find_child_by_attribute("name", key);
}

} // namespace

const char* const kGameParamsFile = "ini/my_mygameparams.xml";

int earlyCallBonus(int largest, float elapsed, float preDelay) {
    // Negated so that a pre-delay that is not a number also gives 0.
    if (!(preDelay > 0.001f)) {
        return 0;
    }
    double share = static_cast<double>(elapsed) / preDelay;
    // A clock that is not a number has run out.
    share = std::isnan(share) ? 1.0 : std::clamp(share, 0.0, 1.0);
    // Rounds down: with largest 50, elapsed 5 and pre-delay 20 the share is 0.25, and 37.5 pays
    // 37.
    return static_cast<int>(std::floor(static_cast<double>(largest) * (1.0 - share)));
}

int readLargestWaveBonus(const std::string& path) {
    if (!isFileExist(path)) {
        log("WaveCall: [%s] is missing; calling a wave early pays nothing", path.c_str());
        return 0;
    }
    const auto document = loadDoc("", path);
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    if (!root) {
        log("WaveCall: [%s] holds no XML document; calling a wave early pays nothing", path.c_str());
        return 0;
    }
    const pugi::xml_node parameter = findParameter(root, kLargestBonusKey);
    if (!parameter) {
        log("WaveCall: [%s] has no parameter [%s]; calling a wave early pays nothing", path.c_str(),
            kLargestBonusKey);
        return 0;
    }
    const char* text = parameter.attribute("value").value();
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // from_chars stops at the first character it cannot use, so "12.5" or "50x" leaves stop short
    // of end and is refused. A number too large for int sets error.
    if (*text == '\0' || error != std::errc() || stop != end || value < 0) {
        log("WaveCall: [%s]: [%s] has the value [%s], not a whole number from 0; calling a wave early pays "
            "nothing",
            path.c_str(), kLargestBonusKey, text);
        return 0;
    }
    return value;
}

float readWaveCooldown(const pugi::xml_node& modeElement, const std::string& levelPath) {
    const char* text = modeElement.attribute("wave_cooldown").value();
    if (*text == '\0') {
        return kDefaultWaveCooldown;
    }
    const char* end = text + std::strlen(text);
    float value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // from_chars also parses "inf" and "nan" without an error, hence the check for a finite value.
    if (error != std::errc() || stop != end || !std::isfinite(value) || value < 0) {
        log("WaveCall: [%s]: wave_cooldown [%s] is not a number of seconds from 0; %g is used",
            levelPath.c_str(), text, static_cast<double>(kDefaultWaveCooldown));
        return kDefaultWaveCooldown;
    }
    return value;
}

// With pre-delay 30 and cooldown 20 the icon shows at 20 and calls its wave at 30; with pre-delay
// 10 both happen at 10.
WaveIconTiming::WaveIconTiming(float preDelay, float cooldown)
    : _preDelay(preDelay), _showDelay(std::min(preDelay, cooldown)) {}

// Moves the clock itself, never backwards, so the bonus drops as well: with pre-delay 40, cooldown
// 20 and largest 50, a fresh icon made active pays 25.
void WaveIconTiming::setActive() {
    _elapsed = std::max(_showDelay, _elapsed);
}

} // namespace sw
