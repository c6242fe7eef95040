/*
 * Checks the SDL_mixer backend by playing a generated tone through the dummy audio driver. The
 * fixture writes the tone to a temporary file and opens a backend, skipping the test if no device
 * can be opened. Most tests call the backend directly with ids of their own; one hands it to the
 * audio player to check that paths and ids pass through. The last test opens a backend on a driver
 * that does not exist.
 */
#include "system/SdlMixerAudioBackend.h"
#include "core/Reset.h"
#include "system/AudioPlayer.h"
#include "system/FileUtils.h"

#include "EnvOverride.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace sw {
namespace {

// A short mono 16-bit PCM tone; the mixer decodes WAV as well as Ogg, so the test needs no
// encoder and no content file.
std::string toneWav(int milliseconds) {
    const uint32_t rate = 22050;
    // For 200 ms this gives 4410 samples, which is 8820 bytes of data and a RIFF size of 36 + 8820
    // = 8856.
    const uint32_t samples = rate * uint32_t(milliseconds) / 1000;
    std::string out;
    // WAV fields are little-endian, so the bytes are written lowest first whatever the host's byte
    // order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, the bytes per second, two
    // bytes per frame and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // The amplitude of 8000 stays well inside the 16-bit range. Going through int16_t first keeps
    // the sign of the negative half-waves.
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(6.2831853 * 440.0 * i / rate))));
    return out;
}

class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest sets the dummy driver; a direct run should not reach for real speakers either.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        _tone = _dir.write("tone.wav", toneWav(200));
        _backend = std::make_unique<SdlMixerAudioBackend>();
        // The driver has to be chosen before the backend is built above. Skipping here keeps the
        // test body from running.
        if (!_backend->isOpen())
            GTEST_SKIP() << "no audio device";
    }
    void TearDown() override { resetEngine(); }

    test::TempDir _dir;
    std::string _tone;
    std::unique_ptr<SdlMixerAudioBackend> _backend;
};

TEST_F(SdlMixerAudioBackendTest, PlaysPausesAndStopsAnEffectById) {
    _backend->setEffectsVolume(0.5f);
    // The tone loops, as its 200 ms could otherwise run out before the checks below.
    _backend->playEffect(7, _tone, true, 1.0f, -0.5f, 1.0f);
    EXPECT_TRUE(_backend->isEffectActive(7));
    EXPECT_FALSE(_backend->isEffectActive(8));
    _backend->pauseEffect(7);
    // A paused effect still counts as active; only stopping it frees the id.
    EXPECT_TRUE(_backend->isEffectActive(7));
    _backend->pauseAllEffects();
    _backend->resumeAllEffects();
    _backend->stopEffect(7);
    EXPECT_FALSE(_backend->isEffectActive(7));
}

TEST_F(SdlMixerAudioBackendTest, AddsChannelsWhenAllAreBusy) {
    const int initial = _backend->channelCount();
    // Eight more effects than there are channels are started, all looping so that none gives its
    // channel back. With 16 channels, for instance, 24 effects would have to sound at once.
    const unsigned count = unsigned(initial) + 8;
    for (unsigned id = 1; id <= count; ++id)
        _backend->playEffect(id, _tone, true, 1.0f, 0.0f, 1.0f);
    // The backend may add more channels than needed, so this is only a lower limit.
    EXPECT_GE(_backend->channelCount(), int(count));
    for (unsigned id = 1; id <= count; ++id)
        EXPECT_TRUE(_backend->isEffectActive(id)) << id;
    _backend->stopAllEffects();
    EXPECT_FALSE(_backend->isEffectActive(1));
}

TEST_F(SdlMixerAudioBackendTest, MusicPlaysPausesAndStops) {
    _backend->playMusic(_tone, true);
    // Music reports playing only while it is running, unlike an effect, which stays active when
    // paused.
    EXPECT_TRUE(_backend->isMusicPlaying());
    _backend->pauseMusic();
    EXPECT_FALSE(_backend->isMusicPlaying());
    _backend->resumeMusic();
    EXPECT_TRUE(_backend->isMusicPlaying());
    _backend->stopMusic();
    EXPECT_FALSE(_backend->isMusicPlaying());
}

TEST_F(SdlMixerAudioBackendTest, UndecodableFileIsLoggedOnceAndPlaysNothing) {
    const std::string bad = _dir.write("bad.ogg", "this is not an ogg stream");
    test::LogCapture capture;
    _backend->playEffect(1, bad, false, 1.0f, 0.0f, 1.0f);
    // The second attempt at the same file must fail without another log line.
    _backend->playEffect(2, bad, false, 1.0f, 0.0f, 1.0f);
    _backend->playMusic(bad, true);
    EXPECT_FALSE(_backend->isEffectActive(1));
    EXPECT_FALSE(_backend->isEffectActive(2));
    EXPECT_FALSE(_backend->isMusicPlaying());
    int soundLines = 0;
    // The comparison adds 1 for each line that has both the message and the path. Music has a
    // message of its own, so its failure is not counted here.
    for (const std::string& line : capture.lines())
        soundLines +=
            line.find("cannot load sound") != std::string::npos && line.find(bad) != std::string::npos;
    EXPECT_EQ(soundLines, 1);
    EXPECT_TRUE(capture.contains("cannot load music " + bad));
}

TEST_F(SdlMixerAudioBackendTest, FacadePlaysRelativePathsWithItsIds) {
    FileUtils::instance().setResourceRoot(_dir.path());
    // The pointer is taken before the move, after which the fixture's member is empty and the
    // player holds the backend.
    SdlMixerAudioBackend* mixer = _backend.get();
    AudioPlayer::instance().setBackend(std::move(_backend));
    const unsigned id = AudioPlayer::instance().playEffect("tone.wav", true);
    EXPECT_TRUE(mixer->isEffectActive(id));
    AudioPlayer::instance().stopEffect(id);
    EXPECT_FALSE(mixer->isEffectActive(id));
}

TEST(SdlMixerAudioBackend, WithoutADeviceLogsOnceAndStaysSilent) {
    test::EnvOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    // The driver is replaced and the capture started before the backend is built, because opening
    // the device is what fails and logs.
    test::LogCapture capture;
    SdlMixerAudioBackend backend;
    EXPECT_FALSE(backend.isOpen());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("no audio device"));
    backend.playMusic("/nowhere.ogg", true);
    backend.playEffect(1, "/nowhere.ogg", true, 1.0f, 0.0f, 1.0f);
    backend.setEffectsVolume(0.5f);
    backend.pauseAllEffects();
    EXPECT_FALSE(backend.isMusicPlaying());
    EXPECT_FALSE(backend.isEffectActive(1));
    // The calls above name files that do not exist, yet add no line: without a device the backend
    // does not complain about loading.
    EXPECT_EQ(capture.lines().size(), 1u);
}

} // namespace
} // namespace sw
