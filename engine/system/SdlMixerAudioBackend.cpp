/*
 * Plays music and effects through SDL_mixer, with _open guarding the work when no device could be
 * opened. An effect passes from the chunk cache to a free channel, gets its volume and panning,
 * and then starts. _channels mirrors the mixer's channels index by index and remembers which id
 * and gain each was given, so later calls by id search it for the channel to act on.
 */
#include "system/SdlMixerAudioBackend.h"

#include "base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace sw {

namespace {

constexpr int kInitialChannels = 32;
// Busy scenes may stack many short shots; beyond this a new effect is dropped.
constexpr int kMaxChannels = 128;

// Rounds to the nearest mixer step and clamps to 0..128: 0.7 gives 89.6, plus 0.5 is 90.1, so 90.
int mixerVolume(float volume) {
    return std::clamp(int(volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}

} // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no audio device (%s); sound is off", SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log("Audio: no Ogg decoder (%s); .ogg files will not play", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The destructor does nothing while _open is false, so what was already initialised has to
        // be undone here.
        log("Audio: no audio device (%s); sound is off", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
    // Sized by the count the mixer reports, so that every index in _channels is a real channel.
    _channels.resize(size_t(Mix_AllocateChannels(kInitialChannels)));
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!_open)
        return;
    // Channels are halted before their chunks are freed, and chunks and music are freed before the
    // device closes. Null entries from failed loads are harmless to Mix_FreeChunk.
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [path, chunk] : _chunks)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    if (!_open)
        return;
    stopMusic();
    _music = Mix_LoadMUS(fullPath.c_str());
    if (!_music) {
        log("Audio: cannot load music %s: %s", fullPath.c_str(), Mix_GetError());
        return;
    }
    // Here the count is the number of plays, so 1 means once; Mix_PlayChannel counts repeats,
    // where 0 means once.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0)
        log("Audio: cannot play music %s: %s", fullPath.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopMusic() {
    // _music is set only while the device is open, so this test also covers the closed case.
    if (!_music)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music);
    _music = nullptr;
}

void SdlMixerAudioBackend::pauseMusic() {
    if (_open)
        Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (_open)
        Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic still reports paused music as playing, hence the separate pause test.
    return _music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    if (_open)
        Mix_VolumeMusic(mixerVolume(volume));
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = volume;
    for (int channel = 0; channel < channelCount(); ++channel)
        applyVolume(channel);
}

// A failed path stays cached as nullptr, so it is neither loaded nor logged again. Chunks are
// owned by the cache until the destructor frees them.
Mix_Chunk* SdlMixerAudioBackend::chunk(const std::string& fullPath) {
    auto [it, inserted] = _chunks.try_emplace(fullPath, nullptr);
    if (inserted) {
        it->second = Mix_LoadWAV(fullPath.c_str());
        if (!it->second)
            log("Audio: cannot load sound %s: %s", fullPath.c_str(), Mix_GetError());
    }
    return it->second;
}

int SdlMixerAudioBackend::freeChannel() {
    for (int channel = 0; channel < channelCount(); ++channel) {
        // A paused channel still counts as playing, so its effect is not overwritten.
        if (!Mix_Playing(channel))
            return channel;
    }
    if (channelCount() >= kMaxChannels)
        return -1;
    // Growth doubles the pool up to the limit, 32 to 64 to 128. The old count is the index of the
    // first new channel, and if the mixer added none the result is -1.
    int first = channelCount();
    _channels.resize(size_t(Mix_AllocateChannels(std::min(first * 2, kMaxChannels))));
    return first < channelCount() ? first : -1;
}

void SdlMixerAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float /*pitch*/,
                                      float pan, float gain) {
    if (!_open)
        return;
    Mix_Chunk* sound = chunk(fullPath);
    int channel = sound ? freeChannel() : -1;
    if (channel < 0)
        return;
    // Volume and panning are set before the channel starts, so no sample is mixed without them.
    _channels[size_t(channel)] = {id, gain};
    // Reads the gain from the slot, so the slot must be filled first.
    applyVolume(channel);
    // Panning only lowers the far side: pan 0 gives 255 and 255, while pan 0.5 gives left 127 and
    // right 382.5 clamped to 255.
    auto left = Uint8(std::clamp(255.0f * (1.0f - pan), 0.0f, 255.0f));
    auto right = Uint8(std::clamp(255.0f * (1.0f + pan), 0.0f, 255.0f));
    Mix_SetPanning(channel, left, right);
    // If the start fails, the id is taken back so that the slot no longer answers to it.
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0)
        _channels[size_t(channel)].id = 0;
}

// A slot keeps its id after the sound ends, so a match counts only while the mixer still plays
// that channel. When the device is closed the list is empty and the result is -1, which is why the
// calls by id need no _open test.
int SdlMixerAudioBackend::channelOf(unsigned id) const {
    for (int channel = 0; channel < channelCount(); ++channel) {
        if (_channels[size_t(channel)].id == id)
            return Mix_Playing(channel) ? channel : -1;
    }
    return -1;
}

bool SdlMixerAudioBackend::isEffectActive(unsigned id) const {
    return _open && channelOf(id) >= 0;
}

void SdlMixerAudioBackend::applyVolume(int channel) const {
    // Master volume and gain multiply: 0.5 and 0.5 give 0.25, mixer volume 32.
    if (_open)
        Mix_Volume(channel, mixerVolume(_effectsVolume * _channels[size_t(channel)].gain));
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0)
        Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::pauseEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0)
        Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0)
        Mix_Resume(channel);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    // Channel -1 addresses all channels at once.
    if (_open)
        Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (_open)
        Mix_Resume(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (_open)
        Mix_HaltChannel(-1);
}

} // namespace sw
