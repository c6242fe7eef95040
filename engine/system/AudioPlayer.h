#pragma once

#include <memory>
#include <string>
#include <unordered_set>

namespace sw {

class AudioBackend;

// Music and sound effects for the whole process, on an exchangeable backend. The default
// backend records calls and plays nothing; the desktop runner installs the SDL mixer.
//
// Relative paths go through FileUtils; absolute ones are used as they are. A file that
// cannot be found is logged once per path and not handed to the backend; playEffect still
// returns a fresh id for it, so callers never need a special case (stopping that id is a
// no-op). Ids are non-zero, increase with every call and are not reused.
class AudioPlayer {
public:
    static AudioPlayer& instance();

    // nullptr installs a fresh recording backend. The current volumes carry over.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *_backend; }

    void playMusic(const std::string& path, bool loop = false);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;

    // Volumes are clamped to [0, 1].
    void setMusicVolume(float volume);
    float getMusicVolume() const { return _musicVolume; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

    // pitch: playback-rate factor; pan: -1 (left) .. 1 (right); gain: 0..1 on top of the
    // effects volume. Backends may ignore pitch.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    // Recording backend, full volumes, missing-file log forgotten; ids keep increasing.
    void reset();

private:
    AudioPlayer();
    ~AudioPlayer();

    // "" when missing, logging the first miss of each path.
    std::string resolve(const std::string& path);

    std::unique_ptr<AudioBackend> _backend;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _lastId = 0;
    std::unordered_set<std::string> _reportedMissing;
};

} // namespace sw
