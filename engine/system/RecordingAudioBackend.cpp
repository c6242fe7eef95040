/*
 * Appends each request to a call log, then updates a small model of the music and the effects that
 * queries read. Volume changes are only logged. An effect is in the map while it plays or is
 * paused, and removing it is what makes its state None.
 */
#include "system/RecordingAudioBackend.h"

#include <iterator>

namespace sw {

void RecordingAudioBackend::record(AudioCall call) {
    // Trimming half at once keeps the costly shift of the vector rare: at 65536 entries the oldest
    // 32768 go, and the new call makes 32769.
    if (_calls.size() >= kMaxCalls)
        _calls.erase(_calls.begin(), _calls.begin() + kMaxCalls / 2);
    _calls.push_back(std::move(call));
}

RecordingAudioBackend::EffectState RecordingAudioBackend::effectState(unsigned id) const {
    auto it = _effects.find(id);
    return it == _effects.end() ? EffectState::None : it->second;
}

void RecordingAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    record({AudioOp::PlayMusic, fullPath, 0, loop});
    _musicPath = fullPath;
    _musicPaused = false;
}

void RecordingAudioBackend::stopMusic() {
    record(AudioOp::StopMusic);
    _musicPath.clear();
    _musicPaused = false;
}

void RecordingAudioBackend::pauseMusic() {
    record(AudioOp::PauseMusic);
    // With no music set, a pause is logged but leaves the flag false.
    _musicPaused = !_musicPath.empty();
}

void RecordingAudioBackend::resumeMusic() {
    record(AudioOp::ResumeMusic);
    _musicPaused = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record({AudioOp::SetMusicVolume, {}, 0, false, volume});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record({AudioOp::SetEffectsVolume, {}, 0, false, volume});
}

void RecordingAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch,
                                       float pan, float gain) {
    // AudioCall takes gain, pitch, pan in that order, unlike this method's parameters.
    record({AudioOp::PlayEffect, fullPath, id, loop, gain, pitch, pan});
    // The map is sorted by id, so the 2048 lowest ids are dropped; they are the oldest as long as
    // ids rise.
    if (_effects.size() >= kMaxEffects)
        _effects.erase(_effects.begin(), std::next(_effects.begin(), kMaxEffects / 2));
    _effects[id] = EffectState::Playing;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record(AudioOp::StopEffect, id);
    _effects.erase(id);
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    record(AudioOp::PauseEffect, id);
    // Looks the id up instead of using [], which would create an entry for an effect that was
    // never played or has been stopped.
    if (auto it = _effects.find(id); it != _effects.end())
        it->second = EffectState::Paused;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    record(AudioOp::ResumeEffect, id);
    if (auto it = _effects.find(id); it != _effects.end())
        it->second = EffectState::Playing;
}

void RecordingAudioBackend::pauseAllEffects() {
    record(AudioOp::PauseAllEffects);
    for (auto& [id, state] : _effects)
        state = EffectState::Paused;
}

void RecordingAudioBackend::resumeAllEffects() {
    record(AudioOp::ResumeAllEffects);
    for (auto& [id, state] : _effects)
        state = EffectState::Playing;
}

void RecordingAudioBackend::stopAllEffects() {
    record(AudioOp::StopAllEffects);
    _effects.clear();
}

} // namespace sw
