#pragma once

#include "system/AudioBackend.h"

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace sw {

// SDL2_mixer: music streams through Mix_Music, effects are decoded once per path into
// cached chunks and played on mixer channels. When no audio device opens, it logs one line
// and stays silent; the facade's ids remain valid. Pitch is not supported and ignored.
class SdlMixerAudioBackend : public AudioBackend {
public:
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool isOpen() const { return _open; }
    int channelCount() const { return int(_channels.size()); }
    // Whether the effect with this id is still audible on a channel (paused counts).
    bool isEffectActive(unsigned id) const;

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    void playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

private:
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };

    Mix_Chunk* chunk(const std::string& fullPath);
    // The channel that still plays effect `id`, or -1.
    int channelOf(unsigned id) const;
    void applyVolume(int channel) const;
    // A channel that plays nothing, allocating more up to a limit; -1 when all are busy.
    int freeChannel();

    bool _open = false;
    float _effectsVolume = 1.0f;
    Mix_Music* _music = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> _chunks; // nullptr: failed to load, reported
    std::vector<Channel> _channels;
};

} // namespace sw
