/*
 * Reads a level's waves into a queue and plays them out to the current client, one creep at a
 * time. Loading turns each wave element into parallel lists of creep values, taken from a template
 * file, from child entries or from a repeat count. Waves are loaded before start(), which takes
 * their number for the counter; update() then moves through announcing, starting, spawning and
 * finishing, one step a call. Client calls may reach back into the generator, so state is settled
 * before several of them.
 */
#include "game/WaveGenerator.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace sw {

namespace {

// Borrowed, not owned. With no client set, waves still run through their creeps and finish, but
// nobody is told.
WaveGeneratorClient* s_client = nullptr;

// The largest float below 2^32: larger scores are clamped to it, as they have no unsigned value.
constexpr float kLargestScore = 4294967040.f;

// No level needs more creeps in one wave; a typo in a count must not exhaust memory.
constexpr int kMaxEntries = 10000;

// An attribute left out gives an empty string, the same as one written empty; the number readers
// below pass that on to the converters.
std::string text(const pugi::xml_node& element, const char* attribute) {
    return element.attribute(attribute).as_string();
}

float floatOf(const pugi::xml_node& element, const char* attribute) {
    return strToFloat(text(element, attribute));
}

int intOf(const pugi::xml_node& element, const char* attribute) {
    return strToInt(text(element, attribute));
}

// Lane names as level files write them: "main", "left", "right"; anything else is random.
RouteSubType laneOf(const pugi::xml_node& element) {
    return strToRouteSubType(text(element, "routesubtype"));
}

// The source position is that of this helper for every report, so the condition and the element
// path are what tell reports apart.
void logAt(const std::string& condition, const std::string& file, const pugi::xml_node& element) {
    contentErrorAt(__FILE__, __LINE__, condition.c_str(), file, elementPath(element));
}

// A negative reward would wrap to about four thousand million (and a negative float has no
// unsigned value at all), so it reads 0.
unsigned scoreOf(float score, const std::string& file, const pugi::xml_node& element) {
    // The negated test also catches a value that is not a number, which no comparison would
    // accept. A fraction is cut off below: 12.7 pays 12.
    if (!(score >= 0)) {
        logAt("score >= 0 (read as 0)", file, element);
        return 0;
    }
    return static_cast<unsigned>(std::min(score, kLargestScore));
}

unsigned scoreOf(int score, const std::string& file, const pugi::xml_node& element) {
    if (score < 0) {
        logAt("score >= 0 (read as 0)", file, element);
        return 0;
    }
    return static_cast<unsigned>(score);
}

// A creep born with no health dies at once and still pays its reward.
float healthRateOf(float rate, const std::string& file, const pugi::xml_node& element) {
    // Zero, negative and not-a-number rates all end up here. Callers for which 0 means "take
    // another value" must resolve that before calling.
    if (!(rate > 0)) {
        logAt("healthrate > 0 (read as 1.0)", file, element);
        return 1.f;
    }
    return rate;
}

unsigned routeIndexOf(int index, const std::string& file, const pugi::xml_node& element) {
    // Converted directly, -1 would become 4294967295 as an unsigned index.
    if (index < 0) {
        logAt("routeindex >= 0 (read as 0)", file, element);
        return 0;
    }
    return static_cast<unsigned>(index);
}

// The six lists are parallel: entry i of each describes the same creep. Adding through this
// function and removing through WaveInfo::pop keeps them equally long, which generateCreep relies
// on when it reads the front of each.
void append(WaveInfo& wave, const std::string& name, float delay, unsigned score, RouteSubType lane,
            unsigned routeIndex, float healthRate) {
    wave.creeps.push_back(name);
    wave.delays.push_back(delay);
    wave.scores.push_back(score);
    wave.lanes.push_back(lane);
    wave.routeIndices.push_back(routeIndex);
    wave.healthRates.push_back(healthRate);
}

// Skips comments and text between the entries and accepts any tag name. The nodes are handles into
// the document, so it must outlive the returned list.
std::vector<pugi::xml_node> elementChildren(const pugi::xml_node& element) {
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            children.push_back(child);
        }
    }
    return children;
}

// The values a wave element gives every one of its creeps.
struct WaveDefaults {
    std::string name;
    float healthRate = 0;
    unsigned score = 0;
    float delay = 0;
    RouteSubType lane = RouteSubType::random;
    unsigned routeIndex = 0;
};

// Since 0 means "take the wave's value", an entry cannot ask for a zero delay or score under a
// wave that sets one: delay 0 under a wave delay of 2 becomes 2. The same goes for a random lane
// and for route index 0.
void loadChildren(WaveInfo& wave, const pugi::xml_node& element, const WaveDefaults& d,
                  const std::string& file) {
    for (const pugi::xml_node& child : elementChildren(element)) {
        std::string name = text(child, "name");
        if (name.empty()) {
            name = d.name;
        }
        if (name.empty()) {
            logAt("a creep entry names a creep (entry left out)", file, child);
            continue;
        }
        // A zero (or an attribute left out) takes the wave's value.
        float healthRate = floatOf(child, "healthrate");
        if (healthRate == 0) {
            healthRate = d.healthRate;
        }
        // A negative score is reported, read as 0 and then replaced by the wave's score.
        unsigned score = scoreOf(intOf(child, "score"), file, child);
        if (score == 0) {
            score = d.score;
        }
        float delay = floatOf(child, "delay");
        if (delay == 0) {
            delay = d.delay;
        }
        RouteSubType lane = laneOf(child);
        if (lane == RouteSubType::random) {
            lane = d.lane;
        }
        unsigned routeIndex = routeIndexOf(intOf(child, "routeindex"), file, child);
        if (routeIndex == 0) {
            routeIndex = d.routeIndex;
        }
        // Checked after the wave's value was tried, so 0 in both places gives 1.0. A negative rate
        // is not 0, so it skips the wave's value and becomes 1.0 as well.
        append(wave, name, delay, score, lane, routeIndex, healthRateOf(healthRate, file, child));
    }
}

void loadCount(WaveInfo& wave, const pugi::xml_node& element, int count, const WaveDefaults& d,
               const std::string& file) {
    if (d.name.empty() || count < 0) {
        // Reported by the caller as a wave without creeps.
        return;
    }
    // Kept as they are: a wave may pay nothing, and a zero delay only means one creep a frame.
    if (d.score == 0) {
        logAt("score != 0 (kept: the creeps pay nothing)", file, element);
    }
    if (d.delay == 0) {
        logAt("delay != 0 (kept: one creep a frame)", file, element);
    }
    if (count > kMaxEntries) {
        logAt("count <= " + std::to_string(kMaxEntries) + " (read as that)", file, element);
        count = kMaxEntries;
    }
    // Checked once ahead of the loop, so a bad rate is reported once and not for every creep.
    const float healthRate = healthRateOf(d.healthRate, file, element);
    for (int i = 0; i < count; ++i) {
        // The first creep comes without a wait: count 3 with delay 2 gives the delays 0, 2, 2.
        append(wave, d.name, i == 0 ? 0.f : d.delay, d.score, d.lane, d.routeIndex, healthRate);
    }
}

} // namespace

// The length of delays stands for all six lists, as append fills them together. On an empty wave
// this does nothing.
void WaveInfo::pop() {
    if (delays.empty()) {
        return;
    }
    creeps.erase(creeps.begin());
    delays.erase(delays.begin());
    scores.erase(scores.begin());
    lanes.erase(lanes.begin());
    routeIndices.erase(routeIndices.begin());
    healthRates.erase(healthRates.begin());
}

WaveGeneratorClient* WaveGeneratorClient::current() {
    return s_client;
}

void WaveGeneratorClient::setCurrent(WaveGeneratorClient* client) {
    s_client = client;
}

// Adds to the waves already queued and does not clear them; numbering goes on from the last one,
// so after a wave with index 1 the next gets 2.
void WaveGenerator::load(const pugi::xml_node& element, const std::string& file) {
    _delayWaves.set(floatOf(element, "defaultdelayonewave"));
    int index = _waves.empty() ? 0 : _waves.back().index + 1;
    for (pugi::xml_node child = element.child("wave"); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || strToBool(text(child, "dev"))) {
            continue;
        }
        WaveInfo wave;
        wave.index = index;
        // A wave without creeps could never start, so it is left out like a "dev" wave.
        if (loadWave(wave, child, file)) {
            _waves.push_back(std::move(wave));
            // Counted up only for a wave that is kept, so skipped waves leave no gaps in the
            // numbering.
            ++index;
        }
    }
}

// Picks one source of creeps: a template wins over everything, then a zero or absent count means
// child entries, and any other count repeats the wave's own creep. Returns false when no creep was
// added, and the caller then drops the wave.
bool WaveGenerator::loadWave(WaveInfo& wave, const pugi::xml_node& element, const std::string& file) {
    // Remembered so that the emptiness check and the logged duration cover just the entries added
    // by this call.
    const size_t before = wave.delays.size();
    wave.type = strToUnitLayer(text(element, "routetype"));

    WaveDefaults d;
    d.name = text(element, "name");
    d.healthRate = floatOf(element, "healthrate");
    const float score = floatOf(element, "score");
    d.score = scoreOf(score, file, element);
    d.delay = floatOf(element, "delay");
    d.lane = laneOf(element);
    d.routeIndex = routeIndexOf(intOf(element, "routeindex"), file, element);
    const int count = intOf(element, "count");
    const std::string templatePath = text(element, "template");

    if (!templatePath.empty()) {
        // In the overlay, a zero score or health rate and an empty name mean that the template
        // entry's own value stands. The wave's lane is not passed on; entries keep theirs.
        WaveOverlay overlay;
        overlay.delay = d.delay;
        overlay.healthRate = d.healthRate;
        // Every entry would take a non-positive rate and fall back to 1.0: said once, here.
        if (overlay.healthRate != 0) {
            overlay.healthRate = healthRateOf(overlay.healthRate, file, element);
        }
        overlay.score = score >= 0 ? score : 0;
        overlay.routeIndex = static_cast<int>(d.routeIndex);
        // A template without a count is still laid out once.
        overlay.count = std::max(count, 1);
        overlay.name = d.name;
        if (!loadWaveFromTemplate(wave, overlay, templatePath)) {
            logAt("wave yields at least one creep: template [" + templatePath +
                      "] missing or without usable entries (wave left out)",
                  file, element);
            return false;
        }
    } else if (count == 0) {
        loadChildren(wave, element, d, file);
    } else {
        loadCount(wave, element, count, d, file);
    }

    if (wave.delays.size() == before) {
        if (templatePath.empty()) {
            const char* why = count == 0  ? "no creep entries"
                              : count < 0 ? "\"count\" below 0"
                                          : "no \"name\" for \"count\"";
            logAt(std::string("wave yields at least one creep: ") + why + " (wave left out)", file, element);
        }
        return false;
    }
    // The delays are waits between creeps, so their sum is the time until the last one: 0, 2, 2
    // gives 4.
    log("wave duration [%f]", std::accumulate(wave.delays.begin() + before, wave.delays.end(), 0.f));
    return true;
}

// Overlay values replace those of the entries, except for the delay, which is added between
// repeats. Returns false if the template has no usable entry.
bool WaveGenerator::loadWaveFromTemplate(WaveInfo& wave, const WaveOverlay& overlay,
                                         const std::string& templatePath) {
    const std::shared_ptr<pugi::xml_document> document = xmlLoader::getDoc(templatePath);
    // Each entry is read (and its faults said) once, then laid out repeat-count times.
    struct Entry {
        std::string name;
        float healthRate;
        unsigned score;
        float delay;
        RouteSubType lane;
    };
    std::vector<Entry> entries;
    for (const pugi::xml_node& element : elementChildren(document->document_element())) {
        Entry entry;
        entry.name = overlay.name.empty() ? text(element, "name") : overlay.name;
        if (entry.name.empty()) {
            logAt("a creep entry names a creep (entry left out)", templatePath, element);
            continue;
        }
        const float healthRate =
            overlay.healthRate != 0 ? overlay.healthRate : floatOf(element, "healthrate");
        entry.healthRate = healthRateOf(healthRate, templatePath, element);
        // Only a positive overlay score replaces: loadWave has already read a negative one as 0.
        entry.score = overlay.score > 0 ? static_cast<unsigned>(std::min(overlay.score, kLargestScore))
                                        : scoreOf(intOf(element, "score"), templatePath, element);
        entry.delay = floatOf(element, "delay");
        entry.lane = laneOf(element);
        entries.push_back(std::move(entry));
    }
    const unsigned routeIndex = overlay.routeIndex > 0 ? static_cast<unsigned>(overlay.routeIndex) : 0u;
    int repeats = std::max(overlay.count, 1);
    // Multiplied as size_t, since a huge count could overflow int.
    if (!entries.empty() && static_cast<size_t>(repeats) * entries.size() > kMaxEntries) {
        // With 3000 entries and count 5, 15000 is over the limit, and 10000 / 3000 leaves 3
        // repeats, or 9000 creeps. A list longer than the limit divides to 0 and is raised to 1,
        // so it is laid out once in full.
        repeats = std::max<int>(1, kMaxEntries / static_cast<int>(entries.size()));
        contentErrorAt(__FILE__, __LINE__,
                       ("count × entries <= " + std::to_string(kMaxEntries) + " (repeated " +
                        std::to_string(repeats) + " times)")
                           .c_str(),
                       templatePath, "");
    }
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // The overlay's delay separates one repeat from the next: entries with delays 0, 1, 1,
            // an overlay delay of 5 and two repeats give 0, 1, 1, 5, 1, 1.
            const float delay = repeat > 0 && i == 0 ? e.delay + overlay.delay : e.delay;
            append(wave, e.name, delay, e.score, e.lane, routeIndex, e.healthRate);
        }
    }
    return !entries.empty();
}

// Also puts the rate back to 1 and publishes 0 of 0, so listeners of the counter do not keep the
// old numbers.
void WaveGenerator::clear() {
    _waveIndex = 0;
    _wavesCount = 0;
    _rate = 1.0f;
    _waves.clear();
    _hasCurrent = false;
    _delayWaves.set(0);
    _announced = false;
    counters.pushevent(0u, 0u);
}

void WaveGenerator::start() {
    _delayWaves.reset();
    _hasCurrent = false;
    _waveIndex = 0;
    // Fixed here as the total shown for the whole run; popping finished waves does not lower it.
    _wavesCount = static_cast<unsigned>(_waves.size());
    _announced = false;
    _running = true;
    counters.pushevent(0u, _wavesCount);
}

// Takes one branch a call, so finishing, announcing, starting and the first creep fall into
// separate updates. Only dispatch uses dt.
void WaveGenerator::update(float dt) {
    if (!_running) {
        return;
    }
    WaveGeneratorClient* client = WaveGeneratorClient::current();
    if (_hasCurrent && !_waves.front().valid()) {
        _waves.pop_front();
        _hasCurrent = false;
        // Decided before the board hears of it: the board may clear the generator in its call.
        const bool last = _waves.empty();
        if (client) {
            client->onFinishWave();
        }
        if (last && client) {
            client->onFinishWaves();
        }
    } else if (_hasCurrent) {
        dispatch(_waves.front(), dt);
    } else if (_announced) {
        // The pre-delay is not counted down here: the first update after the announcement that
        // finds _running set starts the wave.
        _delayWaves.reset();
        _announced = false;
        if (!_waves.empty()) {
            _hasCurrent = true;
            WaveInfo& wave = _waves.front();
            SW_ASSERT(wave.valid());
            // Capped so that waves loaded after start() cannot push the counter past its total, as
            // in 6 of 5.
            _waveIndex = std::min(_waveIndex + 1, _wavesCount);
            counters.pushevent(_waveIndex, _wavesCount);
            if (client) {
                client->onStartWave(wave);
            }
            // Unless a call above cleared the generator.
            if (_hasCurrent) {
                _waves.front().timer.set(_waves.front().delays.front());
            }
        }
    } else {
        // With no waves left, this branch and the one above alternate without calling the client.
        _announced = true;
        if (!_waves.empty() && client) {
            // _waveIndex is still 0 until a wave has started, so the first wave is announced with
            // no pre-delay and later ones with the level's default.
            client->onPredelayWave(_waves.front(), _waveIndex == 0 ? 0.f : _delayWaves.duration);
        }
    }
}

// Spawns at most one creep a call. After a long frame the timer stays at or below zero, and the
// following calls catch up one creep each.
void WaveGenerator::dispatch(WaveInfo& wave, float dt) {
    if (!wave.valid()) {
        return;
    }
    wave.timer.time -= dt;
    if (wave.timer.time > 0) {
        return;
    }
    generateCreep(wave);
    if (wave.valid()) {
        // The overshoot carries over, so a frame time that does not divide the delays keeps
        // the wave's pace.
        wave.timer.set(wave.timer.time + wave.delays.front());
    } else {
        wave.timer.reset();
    }
}

void WaveGenerator::generateCreep(WaveInfo& wave) {
    SW_ASSERT(wave.creeps.empty() == false);
    // Copied, not referenced, because pop erases the front entries before the client is called.
    const std::string name = wave.creeps.front();
    const RouteSubType lane = wave.lanes.front();
    const unsigned routeIndex = wave.routeIndices.front();
    const unsigned score = wave.scores.front();
    // The rate is applied at birth, so a change affects the creeps still to come: an entry's 1.5
    // at rate 2 is born with 3.
    const float healthRate = wave.healthRates.front() * WaveGenerator::shared().getRate();
    // Popped first: the board's call may reach the generator again.
    wave.pop();
    if (WaveGeneratorClient* client = WaveGeneratorClient::current()) {
        client->createCreep(name, lane, routeIndex, score, healthRate);
    }
}

} // namespace sw
