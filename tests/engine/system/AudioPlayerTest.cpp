/*
 * Checks what the audio player forwards to its backend by installing one that records calls
 * instead of making sound. The fixture fills a temporary resource root with small files, gives the
 * recorder to the player singleton and keeps a raw pointer to it. Tests then drive the player and
 * read back either the list of calls or the state the recorder holds for an effect id. As the
 * player outlives each test, the engine is reset on both sides of it. The last test exercises the
 * recorder alone.
 */
#include "system/AudioPlayer.h"
#include "core/Reset.h"
#include "system/FileUtils.h"
#include "system/RecordingAudioBackend.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sw {
namespace {

using EffectState = RecordingAudioBackend::EffectState;

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root.write("sounds/a.ogg", "a");
        _root.write("sounds/b.ogg", "b");
        _root.write("music/m.ogg", "m");
        // The reset comes first so that the resource root and the backend set below are the ones
        // in force during the test.
        resetEngine();
        FileUtils::instance().setResourceRoot(_root.path());
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The pointer has to be taken before the move, which leaves the unique_ptr empty. It is
        // good only while the player keeps this backend.
        _rec = backend.get();
        audio().setBackend(std::move(backend));
        // Installing a backend already sends it the two current volumes, so the list is emptied to
        // let tests count calls from zero.
        _rec->clearCalls();
    }
    void TearDown() override { resetEngine(); }

    static AudioPlayer& audio() { return AudioPlayer::instance(); }
    // Plain concatenation is enough because the temporary directory's path ends in a slash.
    std::string full(const std::string& relative) const { return _root.path() + relative; }

    test::TempDir _root;
    RecordingAudioBackend* _rec = nullptr;
};

TEST_F(AudioPlayerTest, EffectIdsAreNonZeroAndIncreaseForEveryPlay) {
    // Starting from 0 makes the first comparison also prove that the first id is not zero.
    unsigned previous = 0;
    for (int i = 0; i < 50; ++i) {
        // Each third request (i = 2, 5, 8 and so on) names a missing file, so failed plays must
        // use up an id too. The parity of i switches looping on and off.
        const unsigned id = audio().playEffect(i % 3 == 2 ? "sounds/missing.ogg" : "sounds/a.ogg", i % 2);
        EXPECT_GT(id, previous);
        previous = id;
    }
    // A player reset must not restart the numbering, or an id held from before could match a newer
    // effect.
    audio().reset();
    EXPECT_GT(audio().playEffect("sounds/a.ogg"), previous);
}

TEST_F(AudioPlayerTest, BackendReceivesResolvedCalls) {
    struct Case {
        std::function<void()> act;
        AudioCall expected;
    };
    // The player takes pitch, pan and gain in that order, while the expected call lists volume,
    // pitch and pan: arguments 1.5, -0.5, 0.7 become 0.7, 1.5, -0.5. Out-of-range input is clamped
    // before it is forwarded, so pan 3 and gain 2 both arrive as 1, and a NaN pan and a gain of -1
    // both arrive as 0. Relative and absolute music paths must end up as the same full path.
    const Case cases[] = {
        {[] { audio().playMusic("music/m.ogg", true); }, {AudioOp::PlayMusic, full("music/m.ogg"), 0, true}},
        {[this] { audio().playMusic(full("music/m.ogg"), false); },
         {AudioOp::PlayMusic, full("music/m.ogg"), 0, false}},
        {[] { audio().stopMusic(); }, {AudioOp::StopMusic}},
        {[] { audio().pauseMusic(); }, {AudioOp::PauseMusic}},
        {[] { audio().resumeMusic(); }, {AudioOp::ResumeMusic}},
        {[] { audio().playEffect("sounds/b.ogg", true, 1.5f, -0.5f, 0.7f); },
         {AudioOp::PlayEffect, full("sounds/b.ogg"), 0, true, 0.7f, 1.5f, -0.5f}},
        {[] { audio().playEffect("sounds/a.ogg", false, 1.0f, 3.0f, 2.0f); },
         {AudioOp::PlayEffect, full("sounds/a.ogg"), 0, false, 1.0f, 1.0f, 1.0f}},
        {[] { audio().playEffect("sounds/a.ogg", false, 1.0f, NAN, -1.0f); },
         {AudioOp::PlayEffect, full("sounds/a.ogg"), 0, false, 0.0f, 1.0f, 0.0f}},
        {[] { audio().stopEffect(12); }, {AudioOp::StopEffect, "", 12}},
        {[] { audio().pauseEffect(13); }, {AudioOp::PauseEffect, "", 13}},
        {[] { audio().resumeEffect(14); }, {AudioOp::ResumeEffect, "", 14}},
        {[] { audio().pauseAllEffects(); }, {AudioOp::PauseAllEffects}},
        {[] { audio().resumeAllEffects(); }, {AudioOp::ResumeAllEffects}},
        {[] { audio().stopAllEffects(); }, {AudioOp::StopAllEffects}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        _rec->clearCalls();
        cases[i].act();
        // Each action must cause exactly one backend call. The assertion ends the test on a
        // mismatch, as the next line would index an empty list.
        ASSERT_EQ(_rec->calls().size(), 1u);
        const AudioCall& got = _rec->calls()[0];
        const AudioCall& want = cases[i].expected;
        EXPECT_EQ(got.op, want.op);
        EXPECT_EQ(got.path, want.path);
        // The id of a played effect depends on how many were played before it, so the 0 in the
        // table is only a filler there. For the other calls it counts: 12, 13 and 14 must be
        // passed on although no such effect was started.
        if (want.op != AudioOp::PlayEffect) {
            EXPECT_EQ(got.id, want.id);
        }
        EXPECT_EQ(got.loop, want.loop);
        if (want.op == AudioOp::PlayEffect) {
            EXPECT_FLOAT_EQ(got.volume, want.volume);
            EXPECT_FLOAT_EQ(got.pitch, want.pitch);
            EXPECT_FLOAT_EQ(got.pan, want.pan);
        }
    }
}

TEST_F(AudioPlayerTest, PlayedEffectCarriesTheReturnedId) {
    const unsigned id = audio().playEffect("sounds/a.ogg");
    ASSERT_EQ(_rec->calls().size(), 1u);
    EXPECT_EQ(_rec->calls()[0].id, id);
    EXPECT_EQ(_rec->effectState(id), EffectState::Playing);
}

// The capture is created before the first request so that it sees the one line logged for each
// path.
TEST_F(AudioPlayerTest, MissingFileGetsAnIdButPlaysNothingAndIsLoggedOnce) {
    test::LogCapture capture;
    const unsigned first = audio().playEffect("sounds/missing.ogg");
    const unsigned second = audio().playEffect("sounds/missing.ogg");
    audio().playMusic("music/missing.ogg", true);
    audio().playMusic("music/missing.ogg", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(_rec->calls().empty());
    EXPECT_FALSE(audio().isMusicPlaying());
    for (const char* path : {"sounds/missing.ogg", "music/missing.ogg"}) {
        SCOPED_TRACE(path);
        // Each path was requested twice, so a count of 1 shows that the repeat stayed quiet.
        EXPECT_EQ(
            std::count_if(capture.lines().begin(), capture.lines().end(),
                          [&](const std::string& line) { return line.find(path) != std::string::npos; }),
            1);
    }
    // An id handed out for a missing file can still be passed to stopEffect and leaves no state
    // behind.
    audio().stopEffect(first);
    EXPECT_EQ(_rec->effectState(first), EffectState::None);
}

TEST_F(AudioPlayerTest, PauseAndResumeReachEveryEffect) {
    const unsigned a = audio().playEffect("sounds/a.ogg", true);
    const unsigned b = audio().playEffect("sounds/b.ogg", true);
    const unsigned c = audio().playEffect("sounds/a.ogg");
    // The lambda reads the recorder anew on each call, so every comparison below sees the state at
    // that moment.
    auto states = [&] {
        return std::vector<EffectState>{_rec->effectState(a), _rec->effectState(b), _rec->effectState(c)};
    };
    using S = EffectState;

    audio().pauseEffect(b);
    EXPECT_EQ(states(), (std::vector<S>{S::Playing, S::Paused, S::Playing}));
    audio().pauseAllEffects();
    EXPECT_EQ(states(), (std::vector<S>{S::Paused, S::Paused, S::Paused}));
    // Resuming all effects also wakes b, which had been paused on its own before the general
    // pause.
    audio().resumeAllEffects();
    EXPECT_EQ(states(), (std::vector<S>{S::Playing, S::Playing, S::Playing}));
    audio().stopEffect(a);
    // Resuming a stopped effect must not bring it back, while the other two play on.
    audio().resumeEffect(a);
    EXPECT_EQ(states(), (std::vector<S>{S::None, S::Playing, S::Playing}));
    audio().stopAllEffects();
    EXPECT_EQ(states(), (std::vector<S>{S::None, S::None, S::None}));
}

// Paused music counts as not playing. A resume brings it back after a pause, but not after a stop,
// which the last two lines check.
TEST_F(AudioPlayerTest, MusicStateFollowsPlayPauseResumeStop) {
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().playMusic("music/m.ogg", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().pauseMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().resumeMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().resumeMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST_F(AudioPlayerTest, VolumesAreClampedToTheUnitInterval) {
    // Pairs of input and expected volume. NaN needs its own case because comparisons with it are
    // false, so an ordinary clamp would let it through; here it must become 0.
    const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.8f, 0.8f},
                                             {1.0f, 1.0f},  {2.5f, 1.0f}, {NAN, 0.0f}};
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        _rec->clearCalls();
        audio().setMusicVolume(input);
        audio().setEffectsVolume(input);
        EXPECT_EQ(audio().getMusicVolume(), expected);
        EXPECT_EQ(audio().getEffectsVolume(), expected);
        // Both setters must forward the clamped value even when it equals the current one, music
        // first because it is set first.
        ASSERT_EQ(_rec->calls().size(), 2u);
        EXPECT_EQ(_rec->calls()[0].op, AudioOp::SetMusicVolume);
        EXPECT_EQ(_rec->calls()[0].volume, expected);
        EXPECT_EQ(_rec->calls()[1].op, AudioOp::SetEffectsVolume);
        EXPECT_EQ(_rec->calls()[1].volume, expected);
    }
}

// The two volumes differ, 0.8 and 0, so a backend that got them in swapped order would fail. From
// the swap on, the fixture's recorder is no longer the one the player uses.
TEST_F(AudioPlayerTest, NewBackendStartsWithTheCurrentVolumes) {
    audio().setMusicVolume(0.8f);
    audio().setEffectsVolume(0.0f);
    auto backend = std::make_unique<RecordingAudioBackend>();
    const RecordingAudioBackend* fresh = backend.get();
    audio().setBackend(std::move(backend));
    ASSERT_EQ(fresh->calls().size(), 2u);
    EXPECT_EQ(fresh->calls()[0].volume, 0.8f);
    EXPECT_EQ(fresh->calls()[1].volume, 0.0f);
}

TEST(RecordingAudioBackend, StaysBoundedInLongRuns) {
    RecordingAudioBackend rec;
    // Three times the limit is played without a single stop. The newest call and its state must
    // survive, while id 1 must have been forgotten, so the effect states are bounded as well as
    // the call list.
    for (unsigned id = 1; id <= 3 * RecordingAudioBackend::kMaxCalls; ++id)
        rec.playEffect(id, "x.ogg", false, 1, 0, 1);
    EXPECT_LE(rec.calls().size(), RecordingAudioBackend::kMaxCalls);
    EXPECT_EQ(rec.calls().back().id, 3 * RecordingAudioBackend::kMaxCalls);
    EXPECT_EQ(rec.effectState(3 * RecordingAudioBackend::kMaxCalls),
              RecordingAudioBackend::EffectState::Playing);
    EXPECT_EQ(rec.effectState(1), RecordingAudioBackend::EffectState::None);
}

} // namespace
} // namespace sw
