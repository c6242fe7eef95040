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
        AudioPlayer::instance().reset();
        _root.write("audio/sound/Click.ogg", "ogg");
        _root.write("audio/sound/engine_hum.ogg", "ogg");
        _root.write("audio/music/map.ogg", "ogg");
        FileUtils::instance().setResourceRoot(_root.path());
        _audio.reset();
        backend().clearCalls();
    }

    void TearDown() override {
        xmlLoader::macros::clear();
        AudioEngine::IsSoundEnabled = nullptr;
        AudioPlayer::instance().reset();
        EngineTest::TearDown();
    }

    RecordingAudioBackend& backend() {
        return dynamic_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
    }

    std::size_t count(AudioOp op) {
        const auto& calls = backend().calls();
        return std::size_t(
            std::count_if(calls.begin(), calls.end(), [op](const AudioCall& c) { return c.op == op; }));
    }

    test::TempDir _root;
    AudioEngine& _audio = AudioEngine::shared();
};

TEST_F(AudioEngineTest, TheSameEffectTwiceInOneFramePlaysOnce) {
    int first = _audio.playEffect("audio/sound/Click.ogg");
    int second = _audio.playEffect("audio/sound/Click.ogg");
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(count(AudioOp::PlayEffect), 1u);

    step();
    EXPECT_GT(_audio.playEffect2("audio/sound/Click.ogg"), first) << "a new frame plays it again";
    EXPECT_EQ(count(AudioOp::PlayEffect), 2u);
}

TEST_F(AudioEngineTest, ThreeUsersOfALoopingEffectHoldOneInstanceUntilTheThirdStop) {
    const std::string hum = "audio/sound/engine_hum.ogg";
    int ids[3];
    for (int& id : ids) {
        id = _audio.playEffect(hum, true);
        step();
    }
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[1], ids[2]);
    EXPECT_EQ(count(AudioOp::PlayEffect), 1u);
    EXPECT_TRUE(backend().calls().front().loop);

    _audio.stopEffect(ids[0]);
    _audio.stopEffect(ids[1]);
    EXPECT_EQ(backend().effectState(unsigned(ids[0])), RecordingAudioBackend::EffectState::Playing);
    _audio.stopEffect(ids[2]);
    EXPECT_EQ(backend().effectState(unsigned(ids[0])), RecordingAudioBackend::EffectState::None);
}

TEST_F(AudioEngineTest, ALoopedEffectStoppedMoreOftenThanStartedPlaysAgain) {
    const std::string hum = "audio/sound/engine_hum.ogg";
    int id = _audio.playEffect(hum, true);
    _audio.stopEffect(id);
    _audio.stopEffect(id);
    EXPECT_EQ(count(AudioOp::StopEffect), 1u) << "nothing is playing to stop";

    step();
    int again = _audio.playEffect(hum, true);
    ASSERT_GT(again, 0);
    EXPECT_NE(again, id);
    EXPECT_EQ(backend().effectState(unsigned(again)), RecordingAudioBackend::EffectState::Playing);
}

TEST_F(AudioEngineTest, MissingFilesAreSkipped) {
    EXPECT_EQ(_audio.playEffect("audio/sound/nothing.ogg"), -1);
    EXPECT_EQ(_audio.playEffect("audio/sound/.ogg", true), -1);
    _audio.playMusic("audio/music/nothing.ogg");
    EXPECT_TRUE(backend().calls().empty());
}

TEST_F(AudioEngineTest, MusicIsNamedByMacroAndNotRestartedWhenAlreadyPlaying) {
    xmlLoader::macros::set("music_map", "audio/music/map.ogg");
    _audio.playMusic("##music_map##", true);
    _audio.playMusic("##music_map##", true);
    EXPECT_EQ(count(AudioOp::PlayMusic), 1u);
    EXPECT_EQ(backend().musicPath(), _root.path() + "audio/music/map.ogg");
}

TEST_F(AudioEngineTest, EffectNamesExpandMacros) {
    xmlLoader::macros::set("sound_dir", "audio/sound/");
    xmlLoader::macros::set("sound_ext", ".ogg");
    xmlLoader::macros::set("sound_button", "##sound_dir##Click##sound_ext##");
    EXPECT_GT(_audio.playEffect("##sound_button##"), 0);
    EXPECT_EQ(backend().calls().back().path, _root.path() + "audio/sound/Click.ogg");
}

TEST_F(AudioEngineTest, SwitchesSetTheVolumesAndNotifyTheirObservers) {
    std::vector<bool> sound;
    AudioEngine::SoundEnableChanged.add(1, [&](bool on) { sound.push_back(on); });
    _audio.soundEnabled(false);
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getEffectsVolume(), 0);
    _audio.soundEnabled(true);
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getEffectsVolume(), 0.8f);
    _audio.musicEnabled(false);
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getMusicVolume(), 0);
    _audio.musicEnabled(true);
    AudioEngine::SoundEnableChanged.remove(1);
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));
}

TEST_F(AudioEngineTest, SwitchQueriesDefaultToEnabled) {
    EXPECT_TRUE(_audio.isSoundEnabled());
    AudioEngine::IsSoundEnabled = [] { return false; };
    EXPECT_FALSE(_audio.isSoundEnabled());
    EXPECT_TRUE(_audio.isMusicEnabled());
}

} // namespace
} // namespace sw
