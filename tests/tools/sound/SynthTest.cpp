/*
 * Renders recipes to samples and checks them by counting zero crossings and by measuring peaks in
 * stretches of time. Most recipes use 8000 samples a second, so a time in seconds times 8000 gives
 * the index to look at. The stretches keep clear of the edges of a sound where its exact end does
 * not matter.
 */
#include "sw-sound/Synth.h"
#include "sw-sound/SoundRecipe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw::tools {
namespace {

// An EXPECT is used because an ASSERT can only stand in a function that returns void; a recipe
// that does not parse is reported and rendering goes on.
std::vector<float> render(const std::string& text) {
    SoundRecipe recipe;
    std::string error;
    EXPECT_TRUE(parseSoundRecipe(text, recipe, &error)) << error;
    return renderSound(recipe);
}

// The range excludes its end and stops at the last sample; an empty one gives 0.
double peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i) {
        p = std::max(p, double(std::abs(samples[i])));
    }
    return p;
}

TEST(Synth, SineVoiceSoundsAtItsPitchAndEndsSilent) {
    const auto s = render("sound length=1 rate=8000\nvoice at=0.1 dur=0.5 note=A4 release=0.1 gain=0.5\n");
    ASSERT_EQ(s.size(), 8000u);
    int crossings = 0;
    for (std::size_t i = 2000; i < 4000; ++i) {
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    }
    // The stretch is 0.25 s long and a sine crosses zero twice a period, so 440 Hz gives 220
    // crossings.
    EXPECT_NEAR(crossings, 2 * 440 * 0.25, 2);
    EXPECT_EQ(peak(s, 0, 800), 0);
    EXPECT_GT(peak(s, 2000, 4000), 0.4);
    // 0.1 s start, 0.5 s duration and 0.1 s release end at 0.7 s, sample 5600.
    EXPECT_EQ(peak(s, 5601, 8000), 0);
}

TEST(Synth, GlideReachesItsTarget) {
    const auto s = render("sound length=1 rate=8000\nvoice at=0 dur=1 freq=400 to=100 gain=0.5 release=0\n");
    int early = 0, late = 0;
    for (std::size_t i = 1; i < 800; ++i) {
        early += (s[i - 1] < 0) != (s[i] < 0);
    }
    for (std::size_t i = 7001; i < 7800; ++i) {
        late += (s[i - 1] < 0) != (s[i] < 0);
    }
    // About 80 crossings at 400 Hz against 20 at 100 Hz; the factor 2 leaves room for the pitch
    // moving within both stretches.
    EXPECT_GT(early, 2 * late);
}

TEST(Synth, MusicCarriesWhatSoundsPastTheEndToTheStart) {
    // One bar of 4 beats at 60 bpm; the note starts half a beat before the end.
    const char* const tail = "instrument t attack=0 release=0\nnotes t at=3.5 : A4/1\n";
    const auto loop = render(std::string("music bpm=60 bars=1 rate=8000 stereo=no\n") + tail);
    const auto once = render(std::string("sound length=4 rate=8000\n") +
                             "voice at=3.5 dur=0.9 note=A4 attack=0 release=0\n");
    ASSERT_EQ(loop.size(), 32000u);
    // The note runs from 3.5 to 4.4 s in a 4 s loop, so 0.4 s or 3200 samples land at the start.
    EXPECT_GT(peak(loop, 0, 3000), 0.3);
    EXPECT_EQ(peak(once, 0, 3000), 0);
    // 0.9 of a beat: half before the end, the rest after the start, then silence.
    EXPECT_EQ(peak(loop, 3300, 27000), 0);
}

TEST(Synth, EchoRepeatsTheSoundAfterItsDelay) {
    const auto s = render("sound length=1 rate=8000 echo=0.5:0.3:0.5\n"
                          "voice at=0 dur=0.1 note=A4 attack=0 release=0\n");
    EXPECT_GT(peak(s, 0, 800), 0.4);
    // The sound ends at sample 800 and its echo, 0.5 s late, begins at 4000; between them is
    // silence.
    EXPECT_EQ(peak(s, 1000, 3900), 0);
    EXPECT_GT(peak(s, 4000, 4800), 0.2);
}

TEST(Synth, NoiseIsTheSameForTheSameSeedOnly) {
    const std::string body = "voice wave=noise at=0 dur=0.1 release=0\n";
    const auto a = render("sound length=0.1 seed=3\n" + body);
    const auto b = render("sound length=0.1 seed=3\n" + body);
    const auto c = render("sound length=0.1 seed=4\n" + body);
    EXPECT_EQ(a, b);
    // Without this, a generator that ignored the seed would pass.
    EXPECT_NE(a, c);
}

} // namespace
} // namespace sw::tools
