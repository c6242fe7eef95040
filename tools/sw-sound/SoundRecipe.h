#pragma once

#include <string>
#include <vector>

namespace sw::tools {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// How one sounding event is made: an instrument, or a voice's own settings on top of one.
// Envelope and glide times are in seconds.
struct VoiceParams {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    double attack = 0.005, decay = 0.1, sustain = 0.8, release = 0.05;
    double gain = 0.5;
    double pan = 0; // -1 left … 1 right
    double lowpass = 0, lowpassTo = 0, highpass = 0, resonance = 0.707;
    double vibratoRate = 0, vibratoCents = 0;
    double tremoloRate = 0, tremoloDepth = 0;
    double detuneCents = 0; // a second oscillator this far above the first
    double fmRatio = 0, fmIndex = 0, fmDecay = 0;
    double drive = 0;
    double glide = 1, glideTime = 0; // the pitch moves to glide × itself over glideTime
    double grain = 0;                // noise: new values this many times a second (0: every sample)
    double spread = 0;               // random pitch offset per repeat, in cents
    int octave = 0;
    double legato = 0.9; // notes sound for this share of their length
    int repeat = 1;
    double every = 0; // seconds between repeats
    double decayEach = 1;
};

struct SoundEvent {
    VoiceParams params;
    double start = 0; // seconds
    double hold = 0;  // seconds from the start to the release
    double frequency = 440;
    double velocity = 1;
};

struct SoundRecipe {
    bool loop = false; // music: the end flows into the start
    double length = 0; // seconds
    int rate = 44100;
    int channels = 1;
    unsigned seed = 1;
    double gain = 1;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    std::vector<SoundEvent> events;
};

// Parses the recipe language (see sw-sound --help). On failure `error` is "LINE: message".
bool parseSoundRecipe(const std::string& text, SoundRecipe& out, std::string* error);

// The recipe language, for --help and the README.
const char* soundRecipeHelp();

} // namespace sw::tools
