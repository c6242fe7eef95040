/*
 * Tallies the units of one level and mode by name, reading the level file and then the unit file
 * of each named wave or creep. A wave adds its own count, its listed creeps add one each, and both
 * add what their unit files spawn. Spawned units are not followed further, so the search stays one
 * step deep.
 */
#include "game/LevelUnitCount.h"

#include "ResourceNames.h"
#include "common.h"
#include "loadxml/Crypto.h"

#include <pugixml.hpp>

namespace sw {

namespace {

// Waves of this template stand for nine raiders each.
constexpr char kGriegoTemplate[] = "ini/maps/my_mygriego_part.xml";
constexpr unsigned kGriegoMultiplier = 9;

// The units the named unit's own wave generator spawns.
void countSpawnedUnits(std::map<std::string, unsigned>& counts, const std::string& name) {
    if (name.empty()) {
        return;
    }
    std::shared_ptr<pugi::xml_document> doc = loadDoc("", "ini/units/my_my" + name + ".xml");
    // A missing element anywhere in this chain yields a null node, so a unit without a wave
    // generator adds nothing.
    const pugi::xml_node wave =
        doc->document_element().child("events").child("eventlist").child("wavegenerator").child("wave");
    for (pugi::xml_node spawned : wave.children()) {
        const std::string spawnedName = spawned.attribute("name").as_string();
        if (!spawnedName.empty()) {
            counts[spawnedName] += 1;
        }
    }
}

} // namespace

std::map<std::string, unsigned> countLevelUnits(int levelIndex, int mode) {
    std::map<std::string, unsigned> counts;
    const std::string prefix = kDirectoryToMaps + toStr(levelIndex);
    const std::string file = isFileExist(prefix + "_d.xml") ? prefix + "_d.xml" : prefix + ".xml";
    std::shared_ptr<pugi::xml_document> doc = loadDoc("", file);
    const pugi::xml_node waves = doc->document_element().child(mode == 0 ? "waves" : "waves_hard");
    for (pugi::xml_node wave : waves.children()) {
        const std::string name = wave.attribute("name").as_string();
        if (!name.empty()) {
            // A wave without a count adds 0, though its name still gets an entry in the map.
            unsigned count = wave.attribute("count").as_uint(0);
            if (std::string(wave.attribute("template").as_string()) == kGriegoTemplate) {
                // A count of 4 becomes 36.
                count *= kGriegoMultiplier;
            }
            counts[name] += count;
        }
        // Runs once per wave whatever its count, and returns at once for an unnamed wave.
        countSpawnedUnits(counts, name);
        for (pugi::xml_node creep : wave.children()) {
            const std::string creepName = creep.attribute("name").as_string();
            if (!creepName.empty()) {
                counts[creepName] += 1;
                countSpawnedUnits(counts, creepName);
            }
        }
    }
    return counts;
}

unsigned totalLevelUnits(const std::map<std::string, unsigned>& counts) {
    unsigned total = 0;
    for (const auto& [name, count] : counts) {
        total += count;
    }
    return total;
}

} // namespace sw
