/*
 * Checks the audio service by what reaches a recording backend, not by sound. The fixture writes
 * small files into a temporary resource root, creates the service and clears the recorded calls,
 * so that each test counts only its own. A test then calls the service and reads back the
 * backend's call list, effect states or music path. Where the rule about one start per frame
 * matters, step() moves on to a new frame between calls.
 */
#include "AudioEngine.h"

#include "loadxml/xmlLoader.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "system/AudioPlayer.h"
#include "system/FileUtils.h"
#include "system/RecordingAudioBackend.h"

#include <algorithm>

namespace sw {
namespace {

class AudioEngineTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _root.write("audio/sound/Click.ogg", "ogg");
        _root.write("audio/sound/engine_hum.ogg", "ogg");
        _root.write("audio/music/map.ogg", "ogg");
        FileUtils::instance().setResourceRoot(_root.path());
        // A new service each test (the reset dropped the last); what its creation asks of the
        // player is not part of any case.
        audio();
        backend().clearCalls();
    }

    RecordingAudioBackend& backend() {
        // The cast is to a reference, so it throws std::bad_cast if some other backend is
        // installed, instead of giving a null pointer.
        return dynamic_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
    }

    std::size_t count(AudioOp op) {
        const auto& calls = backend().calls();
        return std::size_t(
            std::count_if(calls.begin(), calls.end(), [op](const AudioCall& c) { return c.op == op; }));
    }

    static AudioEngine& audio() { return AudioEngine::shared(); }

    test::TempDir _root;
};

TEST_F(AudioEngineTest, TheSameEffectTwiceInOneFramePlaysOnce) {
    int first = audio().playEffect("audio/sound/Click.ogg");
    int second = audio().playEffect("audio/sound/Click.ogg");
    EXPECT_GT(first, 0);
    // The repeat is refused with -1 and never reaches the backend, which is why the count stays at
    // one.
    EXPECT_EQ(second, -1);
    EXPECT_EQ(count(AudioOp::PlayEffect), 1u);

    step();
    EXPECT_GT(audio().playEffect2("audio/sound/Click.ogg"), first) << "a new frame plays it again";
    EXPECT_EQ(count(AudioOp::PlayEffect), 2u);
}

TEST_F(AudioEngineTest, ThreeUsersOfALoopingEffectHoldOneInstanceUntilTheThirdStop) {
    const std::string hum = "audio/sound/engine_hum.ogg";
    int ids[3];
    for (int& id : ids) {
        id = audio().playEffect(hum, true);
        // A new frame after each start makes sure that sharing the looped instance, and not the
        // rule about one start per frame, is what keeps the count at one.
        step();
    }
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[1], ids[2]);
    EXPECT_EQ(count(AudioOp::PlayEffect), 1u);
    EXPECT_TRUE(backend().calls().front().loop);

    // Three starts returned the same id, so it takes three stops to end it. The first two only use
    // up two of the users, and the effect is still playing after them.
    audio().stopEffect(ids[0]);
    audio().stopEffect(ids[1]);
    EXPECT_EQ(backend().effectState(unsigned(ids[0])), RecordingAudioBackend::EffectState::Playing);
    audio().stopEffect(ids[2]);
    EXPECT_EQ(backend().effectState(unsigned(ids[0])), RecordingAudioBackend::EffectState::None);
}

// The surplus stop must not be carried over as a debt. If it were, the next start would only
// cancel it out and nothing would be heard; instead a fresh instance plays under a new id.
TEST_F(AudioEngineTest, ALoopedEffectStoppedMoreOftenThanStartedPlaysAgain) {
    const std::string hum = "audio/sound/engine_hum.ogg";
    int id = audio().playEffect(hum, true);
    audio().stopEffect(id);
    audio().stopEffect(id);
    EXPECT_EQ(count(AudioOp::StopEffect), 1u) << "nothing is playing to stop";

    // Without a new frame the next start could be refused as a repeat of the one above.
    step();
    int again = audio().playEffect(hum, true);
    ASSERT_GT(again, 0);
    EXPECT_NE(again, id);
    EXPECT_EQ(backend().effectState(unsigned(again)), RecordingAudioBackend::EffectState::Playing);
}

TEST_F(AudioEngineTest, MissingFilesAreSkipped) {
    EXPECT_EQ(audio().playEffect("audio/sound/nothing.ogg"), -1);
    // A path with an empty base name counts as missing too, even for a looped effect.
    EXPECT_EQ(audio().playEffect("audio/sound/.ogg", true), -1);
    audio().playMusic("audio/music/nothing.ogg");
    EXPECT_TRUE(backend().calls().empty());
}

TEST_F(AudioEngineTest, MusicIsNamedByMacroAndNotRestartedWhenAlreadyPlaying) {
    xmlLoader::macros::set("music_map", "audio/music/map.ogg");
    audio().playMusic("##music_map##", true);
    // Both calls expand to the same file, and since it is already playing the second one sends
    // nothing to the backend.
    audio().playMusic("##music_map##", true);
    EXPECT_EQ(count(AudioOp::PlayMusic), 1u);
    EXPECT_EQ(backend().musicPath(), _root.path() + "audio/music/map.ogg");
}

TEST_F(AudioEngineTest, EffectNamesExpandMacros) {
    xmlLoader::macros::set("sound_dir", "audio/sound/");
    xmlLoader::macros::set("sound_ext", ".ogg");
    // Macros nest: sound_button expands to the other two macros around "Click", and those give
    // audio/sound/Click.ogg. The backend then receives that path with the resource root in front.
    xmlLoader::macros::set("sound_button", "##sound_dir##Click##sound_ext##");
    EXPECT_GT(audio().playEffect("##sound_button##"), 0);
    EXPECT_EQ(backend().calls().back().path, _root.path() + "audio/sound/Click.ogg");
}

TEST_F(AudioEngineTest, SwitchesSetTheVolumesAndNotifyTheirObservers) {
    std::vector<bool> sound;
    // The observer writes to a local vector by reference, so it has to be removed under the same
    // key, 1, before the test returns.
    AudioEngine::SoundEnableChanged.add(1, [&](bool on) { sound.push_back(on); });
    audio().soundEnabled(false);
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getEffectsVolume(), 0);
    audio().soundEnabled(true);
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getEffectsVolume(), 0.8f);
    audio().musicEnabled(false);
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getMusicVolume(), 0);
    audio().musicEnabled(true);
    AudioEngine::SoundEnableChanged.remove(1);
    // The music switches ran while the observer was still attached, so exactly two entries also
    // show that they do not notify the sound observers.
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));
}

TEST_F(AudioEngineTest, SwitchQueriesDefaultToEnabled) {
    EXPECT_TRUE(audio().isSoundEnabled());
    // Replacing the sound query affects sound alone; music still answers with its default.
    AudioEngine::IsSoundEnabled = [] { return false; };
    EXPECT_FALSE(audio().isSoundEnabled());
    EXPECT_TRUE(audio().isMusicEnabled());
}

} // namespace
} // namespace sw
