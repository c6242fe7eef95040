#pragma once

#include <string>

namespace sw {

// What plays the sound. The AudioPlayer facade resolves paths, clamps volumes and hands out
// effect ids before it calls a backend, so backends only see existing full paths, volumes
// in [0, 1] and ids they have not been given before.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces the current music.
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Started, not stopped, not finished and not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Applies to effects already playing as well as to later ones.
    virtual void setEffectsVolume(float volume) = 0;
    virtual void playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                            float gain) = 0;
    // Ids that are unknown or already finished are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
};

} // namespace sw
