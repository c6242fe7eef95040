#pragma once

#include "game/WaveGenerator.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <pugixml.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace sw::test {

// One creep entry of a wave, all six lists at one position.
struct Entry {
    std::string name;
    float delay = 0;
    unsigned score = 0;
    RouteSubType lane = RouteSubType::random;
    unsigned route = 0;
    float healthRate = 0;

    bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& entry, std::ostream* out);
std::vector<Entry> entries(const WaveInfo& wave);

// Records what the generator asks of its board, each call prefixed by the frame it came in.
// Like the board, it pauses the generator at the end of every announcement.
class RecordingWaveClient : public WaveGeneratorClient {
public:
    void createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex, unsigned score,
                     float healthRate) override;
    void onPredelayWave(const WaveInfo& wave, float delay) override;
    void onStartWave(const WaveInfo& wave) override;
    void onFinishWave() override;
    void onFinishWaves() override;

    int frame = 0;
    std::vector<std::string> calls;
    std::vector<Entry> creeps;
    // Frames that emitted a creep.
    std::vector<int> creepFrames;

private:
    void record(const std::string& text);
};

// The generator fed from level and template documents this test writes, frame by frame at
// 0.25 s (exact in binary, so frame numbers are exact), with a recording board installed.
class WaveTest : public EngineTest {
protected:
    static constexpr float kFrame = 0.25f;
    static constexpr const char* kLevelFile = "ini/maps/my_mymaptest.xml";

    void SetUp() override;
    void TearDown() override;
    void resetProcess() override;

    WaveGenerator& generator() const { return WaveGenerator::shared(); }
    // Loads `waves` (a whole "waves" element) as a level's "waves" into the generator.
    void loadLevel(const std::string& waves);
    // One wave element through loadWave; `_loaded` holds its answer.
    WaveInfo wave(const std::string& element);
    // Writes a template file under the resource root; its entries are the given elements.
    std::string writeTemplate(const std::string& relative, const std::string& entries) const;
    // Runs frames; unless told not to, the player calls every announced wave at once.
    void frames(int count, bool release = true);
    // Loads, starts and runs until every wave is done (or a bound is hit).
    void runAll(int bound = 1000);

    TempDir _root;
    RecordingWaveClient _client;
    LogCapture _log;
    pugi::xml_document _doc;
    bool _loaded = false;
};

} // namespace sw::test
