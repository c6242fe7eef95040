#pragma once

#include <string>

namespace pugi {
class xml_node;
}

namespace sw {

// Calling a wave: when its icon may be tapped, when it calls itself, and what calling it
// early pays. The battle layer's wave icons and the headless battle share these rules, so a
// battle gives the same money in both.

inline constexpr float kDefaultWaveCooldown = 20;
// The game's parameter file; its "max_score_for_start_wave" is the largest early-call bonus.
extern const char* const kGameParamsFile;

// floor(largest × (1 − clamp(elapsed / preDelay, 0, 1))) for a pre-delay above 0.001,
// otherwise 0: the full bonus at once, none at or after the pre-delay.
int earlyCallBonus(int largest, float elapsed, float preDelay);

// The largest early-call bonus from the parameter file: its child element named
// "max_score_for_start_wave", or else the child whose attribute "name" says so, and that
// child's integer attribute "value". A missing file, child or value, or a value that is not a
// non-negative integer, is logged with the file and gives 0.
int readLargestWaveBonus(const std::string& path = kGameParamsFile);

// The attribute "wave_cooldown" of a level's mode element; absent or empty, the default. A
// value that is not a finite non-negative number is logged with the level file and gives the
// default.
float readWaveCooldown(const pugi::xml_node& modeElement, const std::string& levelPath);

// One wave icon's clock, from its wave's announcement: it shows min(pre-delay, cooldown)
// after it (at once when made active), and with a non-zero pre-delay it calls its wave when
// the pre-delay has run out.
class WaveIconTiming {
public:
    WaveIconTiming(float preDelay, float cooldown);

    void advance(float dt) { _elapsed += dt; }
    // Shows from the next check on, as after a finished wave.
    void setActive();

    bool shown() const { return _elapsed >= _showDelay; }
    bool callsItself() const { return _preDelay != 0 && _elapsed >= _preDelay; }
    // What calling the wave now pays.
    int bonus(int largest) const { return earlyCallBonus(largest, _elapsed, _preDelay); }

    float elapsed() const { return _elapsed; }
    float preDelay() const { return _preDelay; }
    float showDelay() const { return _showDelay; }

private:
    float _preDelay;
    float _showDelay;
    float _elapsed = 0;
};

} // namespace sw
