#pragma once

#include "system/AudioBackend.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace sw {

enum class AudioOp {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    SetMusicVolume,
    SetEffectsVolume,
    PlayEffect,
    StopEffect,
    PauseEffect,
    ResumeEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
};

struct AudioCall {
    AudioOp op;
    std::string path = {};
    unsigned id = 0;
    bool loop = false;
    float volume = 0.0f; // the volume set, or the gain of a played effect
    float pitch = 1.0f;
    float pan = 0.0f;
};

// Plays nothing; records every call and keeps the state a real mixer would have, so that
// headless runs and tests can check what was asked for. Effects never finish on their own.
// Long headless runs stay bounded: past kMaxCalls calls, or kMaxEffects live effects, the
// oldest half is forgotten.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class EffectState { None, Playing, Paused };
    static constexpr std::size_t kMaxCalls = 1 << 16;
    static constexpr std::size_t kMaxEffects = 1 << 12;

    const std::vector<AudioCall>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    EffectState effectState(unsigned id) const;
    bool isMusicPaused() const { return _musicPaused; }
    const std::string& musicPath() const { return _musicPath; }

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !_musicPath.empty() && !_musicPaused; }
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
    void record(AudioCall call);
    void record(AudioOp op, unsigned id = 0) { record({op, {}, id}); }

    std::vector<AudioCall> _calls;
    std::map<unsigned, EffectState> _effects;
    std::string _musicPath;
    bool _musicPaused = false;
};

} // namespace sw
