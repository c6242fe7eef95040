#pragma once

#include "Observer.h"
#include "Singlton.h"
#include "support/support.h"

#include <list>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

// A count-down timer: time left and the value it resets to.
struct TimeCounter {
    float time = 0;
    float duration = 0;

    void set(float value) { time = duration = value; }
    void reset() { time = duration; }
};

// One wave: one entry per creep, in emission order, kept as parallel lists.
struct WaveInfo {
    std::vector<std::string> creeps;
    // Seconds to wait before emitting the creep, counted from the previous one.
    std::vector<float> delays;
    // The reward for killing the creep.
    std::vector<unsigned> scores;
    std::vector<RouteSubType> lanes;
    // Positions in the board's route vector.
    std::vector<unsigned> routeIndices;
    std::vector<float> healthRates;
    // The layer whose routes are marked when the wave is announced.
    UnitLayer type = UnitLayer::any;
    int index = -1;
    TimeCounter timer;

    bool valid() const { return !delays.empty(); }
    void pop();
};

// What a wave element lays over the entries of a template file.
struct WaveOverlay {
    float delay = 0;
    float healthRate = 0;
    float score = 0;
    int routeIndex = 0;
    int count = 1;
    std::string name;
};

// What the generator asks of the battle it feeds: the running battle's board. One process-wide
// client; with none installed, creeps are not made and announcements go nowhere.
class WaveGeneratorClient {
public:
    virtual ~WaveGeneratorClient() = default;

    virtual void createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex, unsigned score,
                             float healthRate) = 0;
    // The wave is announced; it starts after `delay` seconds or when the player calls it. The
    // client pauses the generator before it returns.
    virtual void onPredelayWave(const WaveInfo& wave, float delay) = 0;
    virtual void onStartWave(const WaveInfo& wave) = 0;
    virtual void onFinishWave() = 0;
    virtual void onFinishWaves() = 0;

    // Not owned; whoever installs a client clears it before the client goes away, and the
    // game's reset clears it too.
    static WaveGeneratorClient* current();
    static void setCurrent(WaveGeneratorClient* client);
};

// Turns a level's "waves" element into a timed stream of creeps: announces each wave, waits
// until it is released (resume), emits its creeps at their delays and reports when a wave and
// when all waves are done.
class WaveGenerator : public Singlton<WaveGenerator> {
public:
    // (current wave number, number of waves).
    using Counters = Observer<WaveGenerator, void(unsigned current, unsigned count)>;

    virtual unsigned getWaveIndex() const { return _waveIndex; }
    virtual unsigned getWavesCount() const { return _wavesCount; }
    virtual float getRate() const { return _rate; }
    virtual void setRate(float rate) { _rate = rate; }

    // Appends the waves of a "waves" element. `file` names the level file in content-error
    // lines.
    void load(const pugi::xml_node& element, const std::string& file = std::string());
    // Fills one wave from its element; false (logged) when the wave yields no creep.
    static bool loadWave(WaveInfo& wave, const pugi::xml_node& element,
                         const std::string& file = std::string());
    static bool loadWaveFromTemplate(WaveInfo& wave, const WaveOverlay& overlay,
                                     const std::string& templatePath);

    void clear();
    void start();
    void pause() { _running = false; }
    void resume() { _running = true; }
    bool isRunning() const { return _running; }
    void update(float dt);

    // Advances one wave's timer and emits at most one creep.
    static void dispatch(WaveInfo& wave, float dt);
    // Emits the wave's first entry.
    static void generateCreep(WaveInfo& wave);

    const std::list<WaveInfo>& waves() const { return _waves; }
    const TimeCounter& waveDelay() const { return _delayWaves; }

    Counters counters;

protected:
    friend class Singlton<WaveGenerator>;
    WaveGenerator() = default;

private:
    unsigned _waveIndex = 0;
    unsigned _wavesCount = 0;
    float _rate = 1.0f;
    std::list<WaveInfo> _waves;
    // The current wave is the list's first one; none when false.
    bool _hasCurrent = false;
    TimeCounter _delayWaves;
    bool _announced = true;
    bool _running = true;
};

} // namespace sw
