/*
 * Turns a recipe's events into interleaved float samples by adding them all into one
 * double-precision mix. Each event runs through oscillator or noise, drive, low-pass, high-pass,
 * tremolo and envelope before it is placed in the mix. The echo reads the finished mix, so it must
 * follow the last event, and gain, fade and limiting come after it. Random values come from one
 * process-wide lrand48 sequence, so changing the order or number of draws changes the sound of
 * what follows.
 */
#include "sw-sound/Synth.h"

#include "sw-sound/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sw::tools {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// exp(-4.6) ≈ 1%: a decay or release of T seconds is 99% done after T.
constexpr double kSettle = 4.6;

// lrand48 returns 0 to 2^31 - 1, so the result is at least 0 and always below 1.
double uniform() {
    return double(lrand48()) / 2147483648.0;
}

// A second-order filter (transposed direct form II) with the usual cookbook coefficients.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    // The cutoff is held between 10 Hz and 0.45 of the rate (19845 Hz at 44100), below the Nyquist
    // limit. Only coefficients change; z1 and z2 stay, so the cutoff can move during a note
    // without restarting the filter.
    void set(bool low, double cutoff, double q, double rate) {
        const double w = kTwoPi * std::clamp(cutoff, 10.0, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        b1 = (low ? 1 - c : -(1 + c)) / a0;
        b0 = b2 = (low ? (1 - c) / 2 : (1 + c) / 2) / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Removes the step of a naive saw or square at a wrap of the phase (less aliasing).
double polyBlep(double t, double dt) {
    // t is the phase in cycles and dt its step per sample. The correction runs from -1 to 0 in the
    // sample after the wrap and from 0 to 1 in the one before it. A saw therefore meets 0 from
    // both sides: -1 + 1 just after, 1 - 1 just before.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double wrap(double phase) {
    return phase - std::floor(phase);
}

double oscillate(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        return 1 - 4 * std::abs(phase - 0.5);
    case Wave::Saw:
        return 2 * phase - 1 - polyBlep(phase, dt);
    case Wave::Square:
        // The second correction is shifted so that its wrap falls on the drop at phase == duty.
        // There the naive value -1 gains 1 and becomes 0.
        return (phase < duty ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(wrap(phase + 1 - duty), dt);
    case Wave::Noise:
        break;
    }
    return 0;
}

// An attack of 0 skips the division, since t starts at 0. With the default settings the level is
// 0.8 + 0.2 × 0.01 = 0.802 one decay time after the peak.
double envelopeBeforeRelease(const VoiceParams& p, double t) {
    if (t < p.attack) {
        return t / p.attack;
    }
    const double sinceAttack = t - p.attack;
    if (p.decay <= 0) {
        return p.sustain;
    }
    return p.sustain + (1 - p.sustain) * std::exp(-kSettle * sinceAttack / p.decay);
}

// The release starts from the level reached at hold, even in mid-attack: a hold of 0.0025 s with
// an attack of 0.005 s releases from 0.5, without a jump.
double envelope(const VoiceParams& p, double hold, double t) {
    if (t < hold) {
        return envelopeBeforeRelease(p, t);
    }
    if (p.release <= 0) {
        return 0;
    }
    const double r = (t - hold) / p.release;
    // The linear factor lands the tail exactly on zero.
    return r >= 1 ? 0 : envelopeBeforeRelease(p, hold) * std::exp(-kSettle * r) * (1 - r);
}

class Mixer {
public:
    // The recipe is kept by reference and must outlive the mixer. _frames must stay declared
    // before _out, whose size is computed from it.
    explicit Mixer(const SoundRecipe& recipe)
        : _recipe(recipe), _frames(std::size_t(std::lround(recipe.length * recipe.rate))),
          _out(_frames * std::size_t(recipe.channels), 0.0) {}

    void play(const SoundEvent& e);
    void echo();
    std::vector<float> finish();

private:
    // In a loop, frames outside the range wrap round: with 1000 frames, 1005 lands on 5 and -10 on
    // 990. A one-shot drops them.
    void add(long frame, double left, double right) {
        if (_recipe.loop) {
            frame = ((frame % long(_frames)) + long(_frames)) % long(_frames);
        } else if (frame < 0 || frame >= long(_frames)) {
            return;
        }
        if (_recipe.channels == 1) {
            _out[std::size_t(frame)] += left + right;
        } else {
            _out[std::size_t(frame) * 2] += left;
            _out[std::size_t(frame) * 2 + 1] += right;
        }
    }
    void playOnce(const SoundEvent& e, double start, double gain, double frequency);

    const SoundRecipe& _recipe;
    std::size_t _frames;
    std::vector<double> _out;
};

void Mixer::play(const SoundEvent& e) {
    const VoiceParams& p = e.params;
    for (int r = 0; r < p.repeat; ++r) {
        // A random number is drawn only when there is spread, so events without it leave the
        // sequence untouched.
        const double cents = p.spread > 0 ? (uniform() * 2 - 1) * p.spread : 0;
        playOnce(e, e.start + r * p.every, e.velocity * p.gain * std::pow(p.decayEach, r),
                 e.frequency * std::pow(2.0, cents / 1200));
    }
}

void Mixer::playOnce(const SoundEvent& e, double start, double gain, double frequency) {
    const VoiceParams& p = e.params;
    const double rate = _recipe.rate;
    const double length = e.hold + p.release;
    const long count = long(std::ceil(length * rate));
    const long first = long(std::lround(start * rate));
    // Equal-power panning; a mono file takes the sum, so both halves carry half.
    const double angle = (std::clamp(p.pan, -1.0, 1.0) + 1) * kTwoPi / 8;
    // Centre pan gives an angle of π/4 and 0.707 per side; pan -1 gives 0, which is left only.
    const double left = _recipe.channels == 1 ? 0.5 : std::cos(angle);
    const double right = _recipe.channels == 1 ? 0.5 : std::sin(angle);
    Biquad low, high;
    if (p.highpass > 0) {
        high.set(false, p.highpass, p.resonance, rate);
    }
    // grainPhase starts at 1 so the first sample already draws a noise value.
    double phase = 0, phase2 = 0, modPhase = 0, grainPhase = 1, noise = 0;
    // Dividing by tanh(drive) keeps an input of 1 at 1, whatever the drive.
    const double driveNorm = p.drive > 0 ? std::tanh(p.drive) : 1;
    for (long i = 0; i < count; ++i) {
        const double t = i / rate;
        double f = frequency;
        if (p.glideTime > 0 && p.glide != 1) {
            // The glide is even in pitch, not in Hz: a glide of 2 reaches 1.414 times the
            // frequency halfway, then stays at 2.
            f *= std::pow(p.glide, std::min(t / p.glideTime, 1.0));
        }
        if (p.vibratoCents != 0) {
            f *= std::pow(2.0, p.vibratoCents * std::sin(kTwoPi * p.vibratoRate * t) / 1200);
        }
        const double dt = f / rate;
        double s;
        if (p.wave == Wave::Noise) {
            // With a grain of 11025 at rate 44100 the phase gains 0.25 a sample, so each value is
            // held for four samples.
            grainPhase += p.grain > 0 ? p.grain / rate : 1;
            if (grainPhase >= 1) {
                grainPhase -= std::floor(grainPhase);
                noise = uniform() * 2 - 1;
            }
            s = noise;
        } else {
            double shift = 0;
            if (p.fmRatio > 0 && p.fmIndex != 0) {
                const double index = p.fmDecay > 0 ? p.fmIndex * std::exp(-t / p.fmDecay) : p.fmIndex;
                // The index is in radians while phases count cycles, hence the division.
                shift = index * std::sin(kTwoPi * modPhase) / kTwoPi;
                modPhase = wrap(modPhase + dt * p.fmRatio);
            }
            s = oscillate(p.wave, wrap(phase + shift), dt, p.duty);
            if (p.detuneCents != 0) {
                const double dt2 = dt * std::pow(2.0, p.detuneCents / 1200);
                s = 0.5 * (s + oscillate(p.wave, wrap(phase2 + shift), dt2, p.duty));
                phase2 = wrap(phase2 + dt2);
            }
            phase = wrap(phase + dt);
        }
        if (p.drive > 0) {
            s = std::tanh(s * p.drive) / driveNorm;
        }
        if (p.lowpass > 0) {
            // Coefficients are refreshed every 16 samples to save work, and i = 0 sets them before
            // the first run. The sweep is exponential: from 8000 to 500 Hz it passes 2000 Hz
            // halfway through the sound.
            if (i % 16 == 0) {
                const double cutoff =
                    p.lowpassTo > 0 ? p.lowpass * std::pow(p.lowpassTo / p.lowpass, std::min(t / length, 1.0))
                                    : p.lowpass;
                low.set(true, cutoff, p.resonance, rate);
            }
            s = low.run(s);
        }
        if (p.highpass > 0) {
            s = high.run(s);
        }
        if (p.tremoloDepth > 0) {
            // The factor starts at 1 and dips to 1 - tremoloDepth.
            s *= 1 - p.tremoloDepth * 0.5 * (1 - std::cos(kTwoPi * p.tremoloRate * t));
        }
        s *= envelope(p, e.hold, t) * gain;
        add(first + i, s * left, s * right);
    }
}

void Mixer::echo() {
    const long delay = long(std::lround(_recipe.echoDelay * _recipe.rate));
    if (delay <= 0 || _recipe.echoMix <= 0) {
        return;
    }
    const std::size_t channels = std::size_t(_recipe.channels);
    const long frames = long(_frames);
    for (std::size_t c = 0; c < channels; ++c) {
        std::vector<double> wet(_frames, 0.0);
        // A loop runs twice so the repeats that wrap past its end reach its start.
        const int passes = _recipe.loop ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            // Going upwards means wet[from] is already computed when n reads it, which is what
            // makes the feedback repeat.
            for (long n = 0; n < frames; ++n) {
                long from = n - delay;
                if (from < 0 && !_recipe.loop) {
                    continue;
                }
                from = ((from % frames) + frames) % frames;
                wet[std::size_t(n)] =
                    _out[std::size_t(from) * channels + c] + _recipe.echoFeedback * wet[std::size_t(from)];
            }
        }
        // The wet signal is mixed in only after it is complete; adding it earlier would feed the
        // echo back through _out as well.
        for (long n = 0; n < frames; ++n) {
            _out[std::size_t(n) * channels + c] += _recipe.echoMix * wet[std::size_t(n)];
        }
    }
}

std::vector<float> Mixer::finish() {
    const std::size_t channels = std::size_t(_recipe.channels);
    // A short fade at the end of a one-shot sound so a cut tail does not click.
    const std::size_t fade =
        _recipe.loop ? 0 : std::min<std::size_t>(_frames, std::size_t(_recipe.rate / 100));
    std::vector<float> out(_out.size());
    for (std::size_t i = 0; i < _out.size(); ++i) {
        double x = _out[i] * _recipe.gain;
        const std::size_t frame = i / channels;
        // At 44100 the fade covers 441 frames, from 441/442 down to 1/442.
        if (frame + fade >= _frames && fade > 0) {
            x *= double(_frames - frame) / double(fade + 1);
        }
        // A soft knee above 0.7 that never passes 0.9, leaving the encoder room to overshoot.
        const double a = std::abs(x);
        // The curve joins at 0.7 without a step; an input of 1.0 comes out near 0.881.
        if (a > 0.7) {
            x = std::copysign(0.7 + 0.2 * std::tanh((a - 0.7) / 0.2), x);
        }
        out[i] = float(x);
    }
    return out;
}

} // namespace

std::vector<float> renderSound(const SoundRecipe& recipe) {
    // Seeding must come before the first event is played, or equal recipes would render
    // differently within one process.
    srand48(long(recipe.seed));
    Mixer mixer(recipe);
    for (const SoundEvent& e : recipe.events) {
        mixer.play(e);
    }
    mixer.echo();
    return mixer.finish();
}

} // namespace sw::tools
