#pragma once

#include "IntrusivePtr.h"
#include "Observer.h"
#include "Singlton.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace sw {

class Ref;

// The process-wide sound service every screen plays through. Names may hold macros
// ("##sound_button##"); names whose files do not exist are skipped without a word. An effect
// asked for twice in one frame plays once, and all users of one looping effect share a
// single instance, which stops when the last of them stops it.
class AudioEngine : public Singlton<AudioEngine> {
public:
    struct SoundInfo {
        unsigned id = 0;
        unsigned useCount = 0;
    };

    static Observer<AudioEngine, void(bool)> SoundEnableChanged;
    static Observer<AudioEngine, void(bool)> MusicEnableChanged;
    // Where the switches are stored; unset reads as enabled.
    static std::function<bool()> IsSoundEnabled;
    static std::function<bool()> IsMusicEnabled;

    // Applies the stored switches and starts the per-frame update.
    void onCreate() override;

    void soundEnabled(bool enabled);
    void musicEnabled(bool enabled);
    bool isSoundEnabled() const;
    bool isMusicEnabled() const;

    // Nothing when `name` is the music already asked for.
    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();

    // The effect id, or -1 when the effect was already started this frame or its file is
    // missing. The volume is not used.
    int playEffect(const std::string& name, bool loop = false, float volume = 0);
    int playEffect2(const std::string& name) { return playEffect(name, false, 0); }
    void stopEffect(int id);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();

    // Forgets the effects started this frame.
    void update(float dt);

    const std::string& getCurrentMusic() const { return _currentMusic; }

private:
    friend class Singlton<AudioEngine>;
    AudioEngine() = default;

    void ensureScheduled();

    std::string _currentMusic;
    std::set<std::string> _startedThisFrame;
    std::map<std::string, SoundInfo> _loopedSounds;
    IntrusivePtr<Ref> _ticker;
};

} // namespace sw
