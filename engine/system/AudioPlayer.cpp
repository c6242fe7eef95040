/*
 * Passes music and effect requests to the installed backend, after turning names into full paths
 * and forcing volumes and pan into range. The player keeps its own copy of both volumes, so a
 * backend installed later starts at the same levels. A play request whose path does not resolve
 * ends here, while stop, pause and resume go straight through.
 */
#include "system/AudioPlayer.h"

#include "base/Log.h"
#include "system/AudioBackend.h"
#include "system/FileUtils.h"
#include "system/RecordingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

float clampVolume(float volume) {
    // NaN compares false everywhere; treat it as silence rather than let it reach a mixer.
    return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

// NaN needs its own test because std::clamp would hand it back unchanged; it becomes the centre. A
// pan of -3 becomes -1.
float clampPan(float pan) {
    return std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
}

} // namespace

AudioPlayer& AudioPlayer::instance() {
    static AudioPlayer player;
    return player;
}

AudioPlayer::AudioPlayer() : _backend(std::make_unique<RecordingAudioBackend>()) {}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The assignment destroys the previous backend, so a reference obtained from backend() earlier
    // is dangling afterwards.
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioPlayer::reset() {
    // The volumes go back first because setBackend() pushes them to the new backend.
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    _reportedMissing.clear();
    setBackend(nullptr);
}

std::string AudioPlayer::resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    // insert() reports true only for a path not seen before, which limits the log to its first
    // miss.
    if (full.empty() && _reportedMissing.insert(path).second)
        log("AudioPlayer: sound file not found: %s", path.c_str());
    return full;
}

void AudioPlayer::playMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (!full.empty())
        _backend->playMusic(full, loop);
}

void AudioPlayer::stopMusic() {
    _backend->stopMusic();
}

void AudioPlayer::pauseMusic() {
    _backend->pauseMusic();
}

void AudioPlayer::resumeMusic() {
    _backend->resumeMusic();
}

bool AudioPlayer::isMusicPlaying() const {
    return _backend->isMusicPlaying();
}

void AudioPlayer::setMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    _backend->setMusicVolume(_musicVolume);
}

void AudioPlayer::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

unsigned AudioPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // The id is taken before the path is resolved, so a missing file uses one up too. When the
    // counter wraps to 0 it steps on to 1.
    if (++_lastId == 0)
        ++_lastId;
    std::string full = resolve(path);
    if (!full.empty())
        _backend->playEffect(_lastId, full, loop, pitch, clampPan(pan), clampVolume(gain));
    return _lastId;
}

void AudioPlayer::stopEffect(unsigned id) {
    _backend->stopEffect(id);
}

void AudioPlayer::pauseEffect(unsigned id) {
    _backend->pauseEffect(id);
}

void AudioPlayer::resumeEffect(unsigned id) {
    _backend->resumeEffect(id);
}

void AudioPlayer::pauseAllEffects() {
    _backend->pauseAllEffects();
}

void AudioPlayer::resumeAllEffects() {
    _backend->resumeAllEffects();
}

void AudioPlayer::stopAllEffects() {
    _backend->stopAllEffects();
}

} // namespace sw
