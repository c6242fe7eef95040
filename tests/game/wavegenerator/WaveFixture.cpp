/*
 * Feeds XML text to the wave generator and records what the generator asks of its client. SetUp
 * points file lookup at a temporary directory and installs the recording client, after which
 * loadLevel or wave parses an element into _doc and passes its node on. frames raises the client's
 * frame counter before each update, so a call made during that update is stored under that frame's
 * number. An announcement pauses the shared generator, and frames resumes it unless told not to,
 * which lets runAll get as far as the final "all" record.
 */
#include "WaveFixture.h"

#include "GameReset.h"
#include "system/FileUtils.h"

#include <cstdio>

namespace sw::test {

namespace {

std::string number(float value) {
    char text[32];
    // %g drops trailing zeros, so a delay of 12 is recorded as "12" and 2.5 as "2.5", which keeps
    // expected call texts short.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

void PrintTo(const Entry& e, std::ostream* out) {
    *out << "{" << e.name << " delay " << e.delay << " score " << e.score << " lane " << int(e.lane)
         << " route " << e.route << " hp " << e.healthRate << "}";
}

std::vector<Entry> entries(const WaveInfo& wave) {
    std::vector<Entry> list;
    // The delay list sets the length. at() throws if one of the other lists is shorter, so uneven
    // lists fail the test instead of being read past their end.
    for (size_t i = 0; i < wave.delays.size(); ++i) {
        list.push_back({wave.creeps.at(i), wave.delays.at(i), wave.scores.at(i), wave.lanes.at(i),
                        wave.routeIndices.at(i), wave.healthRates.at(i)});
    }
    return list;
}

void RecordingWaveClient::record(const std::string& text) {
    calls.push_back(std::to_string(frame) + " " + text);
}

void RecordingWaveClient::createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex,
                                      unsigned score, float healthRate) {
    record("creep " + name);
    // The client is not told a delay, so the entry holds 0 there; timing is kept in creepFrames at
    // the same position.
    creeps.push_back({name, 0, score, lane, routeIndex, healthRate});
    creepFrames.push_back(frame);
}

void RecordingWaveClient::onPredelayWave(const WaveInfo& wave, float delay) {
    record("announce " + std::to_string(wave.index) + " " + number(delay));
    WaveGenerator::shared().pause();
}

void RecordingWaveClient::onStartWave(const WaveInfo& wave) {
    record("start " + std::to_string(wave.index));
}

void RecordingWaveClient::onFinishWave() {
    record("finish");
}

void RecordingWaveClient::onFinishWaves() {
    record("all");
}

void WaveTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    WaveGeneratorClient::setCurrent(&_client);
}

void WaveTest::TearDown() {
    // The client is a member of the fixture, so the global pointer has to be cleared before the
    // fixture is destroyed.
    WaveGeneratorClient::setCurrent(nullptr);
    EngineTest::TearDown();
}

void WaveTest::resetProcess() {
    resetGame();
}

void WaveTest::loadLevel(const std::string& waves) {
    // A failed ASSERT leaves only this function: the generator is not loaded, but the calling test
    // goes on.
    ASSERT_TRUE(_doc.load_string(("<level>" + waves + "</level>").c_str()));
    generator().load(_doc.child("level").child("waves"), kLevelFile);
}

WaveInfo WaveTest::wave(const std::string& element) {
    WaveInfo info;
    // ASSERT cannot be used in a function that returns a value, hence EXPECT.
    EXPECT_TRUE(_doc.load_string(("<level><waves>" + element + "</waves></level>").c_str()));
    _loaded = WaveGenerator::loadWave(info, _doc.child("level").child("waves").first_child(), kLevelFile);
    return info;
}

std::string WaveTest::writeTemplate(const std::string& relative, const std::string& entries) const {
    _root.write(relative, "<wave>" + entries + "</wave>");
    return relative;
}

void WaveTest::frames(int count, bool release) {
    for (int i = 0; i < count; ++i) {
        ++_client.frame;
        generator().update(kFrame);
        // Resuming after the update means a wave announced in one frame goes on in the next.
        if (release && !generator().isRunning()) {
            generator().resume();
        }
    }
}

void WaveTest::runAll(int bound) {
    generator().start();
    // Records have the form "12 all", so the search includes the space after the frame number. The
    // bound ends the loop if that record never comes.
    while (bound-- > 0 && (_client.calls.empty() || _client.calls.back().find(" all") == std::string::npos)) {
        frames(1);
    }
}

} // namespace sw::test
