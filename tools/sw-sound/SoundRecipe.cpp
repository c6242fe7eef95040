/*
 * Parses the recipe language into a SoundRecipe: settings for the whole sound and a flat list of
 * SoundEvents. Parser::run takes each line apart with splitLine and picks a method by its keyword;
 * the sound or music line must come first, because it fixes whether times count seconds or beats.
 * Instruments live only inside the parser, and each voice or note copies the settings it uses into
 * its event. The first error stops the parse, and its message starts with the line number.
 */
#include "sw-sound/SoundRecipe.h"

#include "common/CommandLine.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace sw::tools {

namespace {

struct Pair {
    double first = 0, second = 0;
};

// Reads "5:20" as 5 and 20. `first` may already be set when the second half fails, so the result
// counts only on true.
bool parsePair(const std::string& text, Pair& out) {
    const std::size_t colon = text.find(':');
    return colon != std::string::npos && parseDouble(text.substr(0, colon), out.first) &&
           parseDouble(text.substr(colon + 1), out.second);
}

// The third getline has no ':' as delimiter and takes the rest of the text, so a fourth part stays
// in `z` instead of being dropped unnoticed.
bool parseTriple(const std::string& text, double& a, double& b, double& c) {
    std::istringstream in(text);
    std::string x, y, z;
    return std::getline(in, x, ':') && std::getline(in, y, ':') && std::getline(in, z) && parseDouble(x, a) &&
           parseDouble(y, b) && parseDouble(z, c);
}

// "A4" = 440 Hz; sharps '#', flats 'b'.
bool parseNote(const std::string& text, double& frequency) {
    // Semitones above C within one octave.
    static const std::map<char, int> semitones{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                               {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.empty() || !semitones.count(text[0])) {
        return false;
    }
    int semitone = semitones.at(text[0]);
    std::size_t i = 1;
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    int octave = 0;
    if (!parseInt(text.substr(i), octave)) {
        return false;
    }
    // The MIDI note number: A4 is 12 * 5 + 9 = 69, hence 440 Hz. An accidental may cross the
    // octave: Cb4 is 60 - 1 = 59, the same as B3.
    const int midi = 12 * (octave + 1) + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

using Setter = std::function<bool(VoiceParams&, const std::string&)>;

// Makes the setter for one numeric field with a lower bound. The field is written before the bound
// is tested, but a refusal ends the whole parse.
Setter number(double VoiceParams::*field, double least = -1e9) {
    return
        [=](VoiceParams& p, const std::string& v) { return parseDouble(v, p.*field) && p.*field >= least; };
}

// Both halves go into a local first, so a malformed value changes neither field.
Setter pair(double VoiceParams::*a, double VoiceParams::*b) {
    return [=](VoiceParams& p, const std::string& v) {
        Pair values;
        if (!parsePair(v, values)) {
            return false;
        }
        p.*a = values.first;
        p.*b = values.second;
        return true;
    };
}

// The settings that instrument, voice and notes lines share, built on first use. Each entry both
// parses and checks its value, and applyVoiceKey finds it by key. A new setting needs an entry
// here and a mention in soundRecipeHelp, whose text is written by hand.
const std::map<std::string, Setter>& voiceKeys() {
    static const std::map<std::string, Setter> keys{
        {"wave",
         [](VoiceParams& p, const std::string& v) {
             static const std::map<std::string, Wave> waves{{"sine", Wave::Sine},
                                                            {"triangle", Wave::Triangle},
                                                            {"square", Wave::Square},
                                                            {"saw", Wave::Saw},
                                                            {"noise", Wave::Noise}};
             auto it = waves.find(v);
             // The comma expression stores the wave and yields true; an unknown name leaves the
             // field as it was.
             return it != waves.end() && (p.wave = it->second, true);
         }},
        {"duty", number(&VoiceParams::duty, 0.01)},
        {"attack", number(&VoiceParams::attack, 0)},
        {"decay", number(&VoiceParams::decay, 0)},
        {"sustain", number(&VoiceParams::sustain, 0)},
        {"release", number(&VoiceParams::release, 0)},
        {"gain", number(&VoiceParams::gain, 0)},
        {"pan", number(&VoiceParams::pan, -1)},
        {"lowpass", number(&VoiceParams::lowpass, 0)},
        {"lowpass_to", number(&VoiceParams::lowpassTo, 0)},
        {"highpass", number(&VoiceParams::highpass, 0)},
        {"resonance", number(&VoiceParams::resonance, 0.1)},
        {"vibrato", pair(&VoiceParams::vibratoRate, &VoiceParams::vibratoCents)},
        {"tremolo", pair(&VoiceParams::tremoloRate, &VoiceParams::tremoloDepth)},
        {"detune", number(&VoiceParams::detuneCents)},
        {"fm", pair(&VoiceParams::fmRatio, &VoiceParams::fmIndex)},
        {"fm_decay", number(&VoiceParams::fmDecay, 0)},
        {"drive", number(&VoiceParams::drive, 0)},
        {"glide", number(&VoiceParams::glide, 0.001)},
        {"glide_time", number(&VoiceParams::glideTime, 0)},
        {"grain", number(&VoiceParams::grain, 0)},
        {"spread", number(&VoiceParams::spread, 0)},
        {"octave", [](VoiceParams& p, const std::string& v) { return parseInt(v, p.octave); }},
        {"legato", number(&VoiceParams::legato, 0.01)},
        {"repeat",
         [](VoiceParams& p, const std::string& v) { return parseInt(v, p.repeat) && p.repeat >= 1; }},
        {"every", number(&VoiceParams::every, 0)},
        {"decay_each", number(&VoiceParams::decayEach, 0)},
    };
    return keys;
}

// One statement taken apart, refilled by splitLine for each line. `values` keeps the written order
// and any duplicates, so where pairs are applied in turn a later one overrides an earlier one.
struct Line {
    int number = 0;
    std::string keyword;
    std::string name; // instrument name, notes' instrument
    std::vector<std::pair<std::string, std::string>> values;
    std::string sequence; // after ':' on a notes line
};

// Holds what carries over from line to line: the current statement, the tempo and the instruments
// defined so far. The recipe is filled through a reference, so it must outlive the parser.
class Parser {
public:
    explicit Parser(SoundRecipe& out) : _out(out) {}

    bool run(const std::string& text, std::string* error);

private:
    // Returns false so that callers can write `return fail(...)`. The message gets the number of
    // the current line in front, as in "12: instrument needs a name".
    bool fail(const std::string& message) {
        _error = std::to_string(_line.number) + ": " + message;
        return false;
    }
    bool header();
    bool instrument();
    bool voice();
    bool notes();
    bool applyVoiceKey(VoiceParams& p, const std::string& key, const std::string& value);
    // Event times are beats in music, seconds in sounds.
    double seconds(double time) const { return _out.loop ? time * 60.0 / _bpm : time; }

    SoundRecipe& _out;
    Line _line;
    std::string _error;
    bool _started = false;
    // Beats per minute. header() refuses a music line without it, so seconds() does not divide by
    // zero. At 90, 3 beats last 3 * 60 / 90 = 2 seconds.
    double _bpm = 0;
    std::map<std::string, VoiceParams> _instruments;
};

// False when a bare word follows after the keyword and the name are both taken.
bool splitLine(const std::string& raw, int number, Line& out) {
    out = Line{};
    out.number = number;
    // '#' opens a comment at the start of a line or after a space; inside a word it is a sharp.
    std::size_t hash = raw.find('#');
    // In "F#4" a letter stands before the '#', so the search moves on; in "C4/1 # bass" a space
    // does, and it stops. Without a comment `hash` ends as npos and substr keeps the whole line.
    while (hash != std::string::npos && hash > 0 && raw[hash - 1] != ' ' && raw[hash - 1] != '\t') {
        hash = raw.find('#', hash + 1);
    }
    std::string text = raw.substr(0, hash);
    // Only notes lines are cut at ':', since elsewhere it belongs to values such as
    // echo=1:0.4:0.3. The sequence comes off before the words are split, because its tokens are
    // bare words and would be refused below.
    if (std::size_t colon = text.find(':'); colon != std::string::npos && text.rfind("notes", 0) == 0) {
        out.sequence = text.substr(colon + 1);
        text.resize(colon);
    }
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (out.keyword.empty()) {
            out.keyword = word;
        } else if (std::size_t eq = word.find('='); eq != std::string::npos) {
            out.values.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        } else if (out.name.empty()) {
            out.name = word;
        } else {
            return false;
        }
    }
    return true;
}

bool Parser::run(const std::string& text, std::string* error) {
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    bool ok = true;
    while (ok && std::getline(lines, raw)) {
        ++number;
        if (!splitLine(raw, number, _line)) {
            _line.number = number;
            ok = fail("expected key=value pairs after the keyword and its name");
            break;
        }
        // A blank or comment line has no keyword; it may also stand before the sound or music
        // line.
        if (_line.keyword.empty()) {
            continue;
        }
        if (_line.keyword == "sound" || _line.keyword == "music") {
            ok = header();
        } else if (!_started) {
            ok = fail("the recipe must start with a 'sound' or 'music' line");
        } else if (_line.keyword == "instrument") {
            ok = instrument();
        } else if (_line.keyword == "voice") {
            ok = voice();
        } else if (_line.keyword == "notes") {
            ok = notes();
        } else {
            ok = fail("unknown keyword '" + _line.keyword + "'");
        }
    }
    // Text with nothing but blank lines and comments gets through the loop without an error.
    if (ok && !_started) {
        _line.number = number;
        ok = fail("no 'sound' or 'music' line");
    }
    if (!ok && error) {
        *error = _error;
    }
    return ok;
}

// Reads the line that opens the recipe. Apart from echo, each branch tests key and value together,
// so a wrong value, an unknown key and a key of the other kind of recipe, such as bpm= for a
// sound, all end in the last branch with one message.
bool Parser::header() {
    if (_started) {
        return fail("a second '" + _line.keyword + "' line");
    }
    _started = true;
    _out.loop = _line.keyword == "music";
    // The default for each kind: stereo for music, mono for a sound. A stereo= setting below
    // overrides it.
    _out.channels = _out.loop ? 2 : 1;
    double bars = 0, beats = 4;
    for (const auto& [key, value] : _line.values) {
        double d = 0;
        int whole = 0;
        if (key == "rate" && parseInt(value, whole) && whole >= 8000 && whole <= 96000) {
            _out.rate = whole;
        } else if (key == "seed" && parseInt(value, whole) && whole >= 0) {
            _out.seed = unsigned(whole);
        } else if (key == "gain" && parseDouble(value, d) && d >= 0) {
            _out.gain = d;
        } else if (key == "stereo" && (value == "yes" || value == "no")) {
            _out.channels = value == "yes" ? 2 : 1;
        } else if (key == "echo") {
            if (!parseTriple(value, _out.echoDelay, _out.echoFeedback, _out.echoMix)) {
                return fail("echo needs DELAY:FEEDBACK:MIX, not '" + value + "'");
            }
        } else if (!_out.loop && key == "length" && parseDouble(value, d) && d > 0) {
            _out.length = d;
        } else if (_out.loop && key == "bpm" && parseDouble(value, d) && d > 0) {
            _bpm = d;
        } else if (_out.loop && key == "bars" && parseDouble(value, d) && d > 0) {
            bars = d;
        } else if (_out.loop && key == "beats" && parseDouble(value, d) && d > 0) {
            beats = d;
        } else {
            return fail("bad " + _line.keyword + " setting '" + key + "=" + value + "'");
        }
    }
    if (_out.loop) {
        if (_bpm <= 0 || bars <= 0) {
            return fail("music needs bpm= and bars=");
        }
        // 8 bars of 4 beats at 120 bpm last 8 * 4 * 60 / 120 = 16 seconds.
        _out.length = bars * beats * 60.0 / _bpm;
        // Converted only after the loop, since bpm= may follow echo= on the line. At 120 bpm a
        // delay of 0.75 beats becomes 0.375 seconds.
        _out.echoDelay = seconds(_out.echoDelay);
    } else if (_out.length <= 0) {
        return fail("sound needs length=");
    }
    if (_out.echoFeedback < 0 || _out.echoFeedback >= 1 || _out.echoDelay < 0) {
        return fail("echo needs a delay >= 0 and a feedback in [0, 1)");
    }
    return true;
}

bool Parser::applyVoiceKey(VoiceParams& p, const std::string& key, const std::string& value) {
    auto it = voiceKeys().find(key);
    if (it == voiceKeys().end()) {
        return fail("unknown setting '" + key + "'");
    }
    if (!it->second(p, value)) {
        return fail("bad value for " + key + ": '" + value + "'");
    }
    // Converted once, when it is read: an instrument stores seconds, and the voices that copy it
    // must not convert again.
    if (key == "every") {
        p.every = seconds(p.every);
    }
    return true;
}

bool Parser::instrument() {
    if (_line.name.empty()) {
        return fail("instrument needs a name");
    }
    VoiceParams p;
    for (const auto& [key, value] : _line.values) {
        if (!applyVoiceKey(p, key, value)) {
            return false;
        }
    }
    // Reached only when all settings are good. A repeated name replaces the settings for the lines
    // that follow; events already made keep their own copies.
    _instruments[_line.name] = p;
    return true;
}

bool Parser::voice() {
    SoundEvent e;
    double to = 0;
    // The instrument is looked up in a pass of its own, because copying its settings later would
    // wipe out those written before instrument= on the line.
    for (const auto& [key, value] : _line.values) {
        if (key == "instrument") {
            auto it = _instruments.find(value);
            if (it == _instruments.end()) {
                return fail("no instrument '" + value + "' above this line");
            }
            e.params = it->second;
        }
    }
    for (const auto& [key, value] : _line.values) {
        double d = 0;
        if (key == "instrument") {
            continue;
        } else if (key == "at" && parseDouble(value, d) && d >= 0) {
            e.start = seconds(d);
        } else if (key == "dur" && parseDouble(value, d) && d >= 0) {
            e.hold = seconds(d);
        } else if (key == "freq" && parseDouble(value, d) && d > 0) {
            e.frequency = d;
        } else if (key == "note" && parseNote(value, d)) {
            e.frequency = d;
        } else if (key == "to" && parseDouble(value, d) && d > 0) {
            to = d;
        } else if (key == "to_note" && parseNote(value, d)) {
            to = d;
        } else if (key == "velocity" && parseDouble(value, d) && d >= 0) {
            e.velocity = d;
        } else if (key == "at" || key == "dur" || key == "freq" || key == "note" || key == "to" ||
                   key == "to_note" || key == "velocity") {
            // These keys get here only when their value was refused above; without this branch
            // they would be reported as unknown settings.
            return fail("bad value for " + key + ": '" + value + "'");
        } else if (!applyVoiceKey(e.params, key, value)) {
            return false;
        }
    }
    // Worked out after the loop, as dur=, freq= and note= may follow to= on the line. From A4 to
    // A3 the ratio is 220 / 440 = 0.5, spread over the held time, and it replaces any glide= or
    // glide_time=. The octave shift comes after this, so it leaves the ratio alone.
    if (to > 0) {
        e.params.glide = to / e.frequency;
        e.params.glideTime = e.hold;
    }
    e.frequency *= std::pow(2.0, e.params.octave);
    _out.events.push_back(e);
    return true;
}

// Turns a melody into one event for each pitch of each step, in two stages: the whole sequence is
// first parsed into steps, then played through `repeat` times. An error in any token therefore
// adds no events from this line.
bool Parser::notes() {
    auto it = _instruments.find(_line.name);
    if (it == _instruments.end()) {
        return fail("notes need an instrument defined above, not '" + _line.name + "'");
    }
    VoiceParams p = it->second;
    double at = 0;
    int repeat = 1;
    for (const auto& [key, value] : _line.values) {
        if (key == "at") {
            if (!parseDouble(value, at) || at < 0) {
                return fail("bad value for at: '" + value + "'");
            }
        } else if (key == "repeat") {
            // On a notes line repeat= counts passes over the whole sequence; the voice setting of
            // the same name keeps the value the instrument gave it.
            if (!parseInt(value, repeat) || repeat < 1) {
                return fail("bad value for repeat: '" + value + "'");
            }
        } else if (!applyVoiceKey(p, key, value)) {
            return false;
        }
    }
    struct Step {
        std::vector<double> pitches; // empty: a rest
        double beats = 0;
        double velocity = 1;
    };
    std::vector<Step> steps;
    std::istringstream tokens(_line.sequence);
    std::string token;
    while (tokens >> token) {
        Step step;
        // "C4/1*0.6" gives the pitch "C4" and the length "1*0.6", which then splits into 1 beat
        // and velocity 0.6. Without a '*' the velocity stays 1.
        const std::size_t slash = token.find('/');
        std::string length = slash == std::string::npos ? std::string() : token.substr(slash + 1);
        if (std::size_t star = length.find('*'); star != std::string::npos) {
            if (!parseDouble(length.substr(star + 1), step.velocity) || step.velocity < 0) {
                return fail("bad velocity in '" + token + "'");
            }
            length.resize(star);
        }
        // A token without '/' has an empty length and is refused here, together with lengths that
        // are malformed or not above zero.
        if (slash == std::string::npos || !parseDouble(length, step.beats) || step.beats <= 0) {
            return fail("a note is PITCH/BEATS (or -/BEATS for a rest), not '" + token + "'");
        }
        const std::string pitches = token.substr(0, slash);
        // A rest keeps its length but no pitches, so it moves the beat on without making an event.
        if (pitches != "-") {
            std::istringstream chord(pitches);
            std::string name;
            // The notes of a chord such as C4+E4+G4 share one step, and so one start, length and
            // velocity.
            while (std::getline(chord, name, '+')) {
                double f = 0;
                if (!parseNote(name, f)) {
                    return fail("bad note '" + name + "' in '" + token + "'");
                }
                // All settings of the line are applied by now, so an octave= written here counts
                // as well as one from the instrument.
                step.pitches.push_back(f * std::pow(2.0, p.octave));
            }
        }
        steps.push_back(step);
    }
    if (steps.empty()) {
        return fail("notes need a sequence after ':'");
    }
    // Position in the melody, carried on from one pass to the next. With at=2, repeat=2 and steps
    // of 1 and 0.5 beats, the steps start at 2, 3, 3.5 and 4.5.
    double beat = at;
    for (int r = 0; r < repeat; ++r) {
        for (const Step& step : steps) {
            for (double f : step.pitches) {
                SoundEvent e;
                e.params = p;
                e.start = seconds(beat);
                // Legato changes how long a note is held, not when the next one starts: at 0.9 a
                // one-beat note is held for 0.9 beats, and the next still comes a full beat after
                // it.
                e.hold = seconds(step.beats * p.legato);
                e.frequency = f;
                e.velocity = step.velocity;
                _out.events.push_back(e);
            }
            beat += step.beats;
        }
    }
    return true;
}

} // namespace

// Starts from a fresh recipe, so nothing of an earlier parse remains. After false, `out` may hold
// what was read before the error; use it only on true.
bool parseSoundRecipe(const std::string& text, SoundRecipe& out, std::string* error) {
    out = SoundRecipe{};
    Parser parser(out);
    return parser.run(text, error);
}

// The keys, defaults and units are spelled out by hand, so this text has to change together with
// voiceKeys() and Parser::header().
const char* soundRecipeHelp() {
    return R"(Recipe language: one statement a line; '#' at the start of a line or after a
space begins a comment (in F#4 it is a sharp).

  sound length=SECONDS [rate=44100] [seed=1] [gain=1] [stereo=no] [echo=D:F:M]
  music bpm=N bars=N [beats=4] [rate=44100] [seed=1] [gain=1] [stereo=yes] [echo=D:F:M]
      The first line. A music recipe is a seamless loop of bars x beats beats:
      what sounds past the end continues at the start. In music, at=, dur=,
      every= and the echo delay D count beats; elsewhere times are seconds.
      echo: delay D, feedback F (0..1), wet mix M.
  instrument NAME SETTINGS...
      Named settings for voices and notes.
  voice [instrument=NAME] at=T dur=T (freq=HZ | note=A4) [to=HZ | to_note=A3]
        [velocity=1] SETTINGS...
      One sound: held for dur, then released; to= glides the pitch over dur.
  notes NAME [at=BEAT] [repeat=N] SETTINGS... : NOTE/BEATS NOTE/BEATS ...
      A melody on instrument NAME. NOTE is C4, F#3, Bb2, a chord C4+E4+G4 or
      '-' for a rest; BEATS may end with *VELOCITY (C4/1*0.6).

SETTINGS (key=value):
  wave=sine|triangle|square|saw|noise   duty=0.5 (square)
  attack=0.005 decay=0.1 sustain=0.8 release=0.05   gain=0.5   pan=0 (-1..1)
  lowpass=HZ [lowpass_to=HZ] highpass=HZ resonance=0.707   drive=AMOUNT
  vibrato=HZ:CENTS  tremolo=HZ:DEPTH  detune=CENTS (a second oscillator)
  fm=RATIO:INDEX [fm_decay=SECONDS]   glide=RATIO glide_time=SECONDS
  grain=HZ (noise: how often it changes)   octave=N   legato=0.9 (notes)
  repeat=N every=T decay_each=FACTOR spread=CENTS (random pitch per repeat)
Envelope and glide times are always seconds. Noise is seeded: the same recipe
always gives the same file.
)";
}

} // namespace sw::tools
