/*
 * Resolves sound names to files and passes them to AudioPlayer, adding the bookkeeping the player
 * is not asked to do: the current music, the effects started this frame and the use counts of
 * looped effects. Names go through macro expansion first, so effects are keyed by the expanded
 * name. A scheduled update empties the per-frame set, which is why playEffect makes sure of the
 * schedule before it touches that set.
 */
#include "AudioEngine.h"

#include "base/Ref.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "loadxml/xmlLoader.h"
#include "system/AudioPlayer.h"
#include "system/FileUtils.h"

namespace sw {

namespace {

constexpr float kVolumeOn = 0.8f;
constexpr char kUpdateKey[] = "AudioEngine::update";

// The scheduler needs a reference-counted target; the service itself is not one.
class Ticker : public Ref {};

std::string existingFile(const std::string& name) {
    return FileUtils::instance().fullPathForFilename(name);
}

} // namespace

Observer<AudioEngine, void(bool)> AudioEngine::SoundEnableChanged;
Observer<AudioEngine, void(bool)> AudioEngine::MusicEnableChanged;
std::function<bool()> AudioEngine::IsSoundEnabled;
std::function<bool()> AudioEngine::IsMusicEnabled;

void AudioEngine::onCreate() {
    // Going through the setters also tells the observers the starting state, not just the player.
    soundEnabled(isSoundEnabled());
    musicEnabled(isMusicEnabled());
    ensureScheduled();
}

void AudioEngine::ensureScheduled() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (_ticker && scheduler->isScheduled(kUpdateKey, _ticker)) {
        return;
    }
    if (!_ticker) {
        _ticker = make_intrusive<Ticker>();
    }
    // A missing schedule means the director was reset: what was started belongs to a frame
    // that will never end.
    _startedThisFrame.clear();
    // The lambda holds a plain this, so the engine must outlive the schedule.
    scheduler->schedule([this](float dt) { update(dt); }, _ticker, 0, false, kUpdateKey);
}

// Off means volume 0: nothing is stopped, and use counts stay as they are. The switch is not kept
// here either; isSoundEnabled still asks the callback.
void AudioEngine::soundEnabled(bool enabled) {
    AudioPlayer::instance().setEffectsVolume(enabled ? kVolumeOn : 0);
    SoundEnableChanged.pushevent(enabled);
}

void AudioEngine::musicEnabled(bool enabled) {
    AudioPlayer::instance().setMusicVolume(enabled ? kVolumeOn : 0);
    MusicEnableChanged.pushevent(enabled);
}

bool AudioEngine::isSoundEnabled() const {
    return IsSoundEnabled ? IsSoundEnabled() : true;
}

bool AudioEngine::isMusicEnabled() const {
    return IsMusicEnabled ? IsMusicEnabled() : true;
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    // Compares names before macro expansion, so two spellings of one file count as different
    // music.
    if (name == _currentMusic) {
        return;
    }
    _currentMusic = name;
    const std::string path = existingFile(xmlLoader::macros::parse(name));
    if (path.empty()) {
        return;
    }
    AudioPlayer::instance().stopMusic();
    AudioPlayer::instance().playMusic(path, loop);
}

void AudioEngine::stopMusic() {
    AudioPlayer::instance().stopMusic();
}

void AudioEngine::pauseMusic() {
    AudioPlayer::instance().pauseMusic();
}

void AudioEngine::resumeMusic() {
    AudioPlayer::instance().resumeMusic();
}

int AudioEngine::playEffect(const std::string& name, bool loop, float volume) {
    ensureScheduled();
    const std::string resolved = xmlLoader::macros::parse(name);
    // A repeat returns -1 without raising a loop's use count; stopEffect ignores -1, so starts and
    // stops stay balanced.
    if (!_startedThisFrame.insert(resolved).second) {
        return -1;
    }
    const std::string path = existingFile(resolved);
    if (path.empty()) {
        return -1;
    }
    AudioPlayer& player = AudioPlayer::instance();
    if (!loop) {
        return int(player.playEffect(path, false, 1, 0, 1));
    }
    // A new entry starts with a count of 0, which starts the player. Started in two different
    // frames, a loop has count 2 and one id; the first stop leaves 1, the second reaches 0 and
    // silences it.
    SoundInfo& info = _loopedSounds[resolved];
    if (info.useCount == 0) {
        info.id = player.playEffect(path, true, 1, 0, 1);
    }
    ++info.useCount;
    return int(info.id);
}

void AudioEngine::stopEffect(int id) {
    if (id <= 0) {
        return;
    }
    for (auto& [name, info] : _loopedSounds) {
        if (info.id != unsigned(id)) {
            continue;
        }
        // A stop without a matching start must not wrap the count: the effect could never
        // start again.
        if (info.useCount > 0 && --info.useCount == 0) {
            AudioPlayer::instance().stopEffect(info.id);
        }
        return;
    }
    // No loop has this id, so it is a one-shot effect and needs no counting.
    AudioPlayer::instance().stopEffect(unsigned(id));
}

// Use counts are not consulted: pausing a shared loop pauses it for all its users.
void AudioEngine::pauseEffect(int id) {
    if (id > 0) {
        AudioPlayer::instance().pauseEffect(unsigned(id));
    }
}

void AudioEngine::resumeEffect(int id) {
    if (id > 0) {
        AudioPlayer::instance().resumeEffect(unsigned(id));
    }
}

void AudioEngine::pauseAllEffects() {
    AudioPlayer::instance().pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    AudioPlayer::instance().resumeAllEffects();
}

void AudioEngine::update(float dt) {
    _startedThisFrame.clear();
}

} // namespace sw
