/*
 * Parses short recipes given as text and checks the numbers that come out, without rendering a
 * sound. A header line, music or sound, sets the length and the channels; notes and voice lines
 * then become timed events that carry the parameters of their instrument. The cases cover timing
 * in beats, the two meanings of the hash sign, and settings of a voice that replace those of its
 * instrument.
 */
#include "sw-sound/SoundRecipe.h"

#include <gtest/gtest.h>

namespace sw::tools {
namespace {

TEST(SoundRecipe, NotesBecomeEventsTimedInBeats) {
    SoundRecipe r;
    std::string error;
    ASSERT_TRUE(parseSoundRecipe("music bpm=120 bars=2 # two bars of 4 beats\n"
                                 "instrument lead gain=0.4 legato=0.5 octave=1\n"
                                 "notes lead at=1 repeat=2 : A3/1 -/0.5 C4+E4/0.5*0.6\n",
                                 r, &error))
        << error;
    EXPECT_TRUE(r.loop);
    EXPECT_EQ(r.channels, 2);
    // At 120 bpm a beat lasts 0.5 s, so 2 bars of 4 beats are 8 beats or 4 s.
    EXPECT_DOUBLE_EQ(r.length, 4.0);
    ASSERT_EQ(r.events.size(), 6u);
    const double beat = 0.5;
    // The pattern is 1 + 0.5 + 0.5 = 2 beats long and starts at beat 1, so its repeat starts at
    // beat 3. The rest moves the chord to 2.5, and octave=1 lifts A3 from 220 to 440 Hz.
    const std::vector<std::pair<double, double>> startAndFrequency{
        {1 * beat, 440}, {2.5 * beat, 523.2511}, {2.5 * beat, 659.2551},
        {3 * beat, 440}, {4.5 * beat, 523.2511}, {4.5 * beat, 659.2551}};
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_DOUBLE_EQ(r.events[i].start, startAndFrequency[i].first) << i;
        EXPECT_NEAR(r.events[i].frequency, startAndFrequency[i].second, 0.01) << i;
        EXPECT_DOUBLE_EQ(r.events[i].params.gain, 0.4);
    }
    // Legato 0.5 holds the one-beat note for half of its length, 0.25 s.
    EXPECT_DOUBLE_EQ(r.events[0].hold, 0.5 * beat);
    EXPECT_DOUBLE_EQ(r.events[0].velocity, 1);
    EXPECT_DOUBLE_EQ(r.events[1].velocity, 0.6);
}

TEST(SoundRecipe, SharpsAndFlatsAreNotesAndHashAfterASpaceIsAComment) {
    SoundRecipe r;
    std::string error;
    ASSERT_TRUE(parseSoundRecipe("# a comment line\nsound length=1\n"
                                 "voice at=0 dur=0.1 note=F#4 # the sharp stays\n"
                                 "voice at=0 dur=0.1 note=Gb4 to_note=A4\n",
                                 r, &error))
        << error;
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_NEAR(r.events[0].frequency, 369.994, 0.01);
    EXPECT_NEAR(r.events[1].frequency, 369.994, 0.01);
    // Glide is the ratio of target to start, here about 1.19, and it takes the voice's whole 0.1
    // s.
    EXPECT_NEAR(r.events[1].params.glide, 440 / 369.994, 1e-4);
    EXPECT_DOUBLE_EQ(r.events[1].params.glideTime, 0.1);
}

TEST(SoundRecipe, VoicesStartFromTheirInstrumentAndOverrideIt) {
    SoundRecipe r;
    ASSERT_TRUE(
        parseSoundRecipe("sound length=1 echo=0.2:0.3:0.4 stereo=yes\n"
                         "instrument pluck wave=triangle decay=0.3 sustain=0 gain=0.7\n"
                         "voice instrument=pluck at=0.25 dur=0.5 freq=200 gain=0.2 repeat=3 every=0.1\n",
                         r, nullptr));
    // Repeat on a voice stays a parameter of one event, while on a notes line it adds events.
    ASSERT_EQ(r.events.size(), 1u);
    const VoiceParams& p = r.events[0].params;
    EXPECT_EQ(p.wave, Wave::Triangle);
    EXPECT_DOUBLE_EQ(p.decay, 0.3);
    EXPECT_DOUBLE_EQ(p.gain, 0.2);
    EXPECT_EQ(p.repeat, 3);
    EXPECT_DOUBLE_EQ(p.every, 0.1);
    EXPECT_EQ(r.channels, 2);
    EXPECT_DOUBLE_EQ(r.echoDelay, 0.2);
    EXPECT_DOUBLE_EQ(r.echoFeedback, 0.3);
    EXPECT_DOUBLE_EQ(r.echoMix, 0.4);
}

} // namespace
} // namespace sw::tools
