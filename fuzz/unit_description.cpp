// Arbitrary bytes as a unit description. Three units are built from it with a fake battle
// installed, all given a short route, and run 120 frames, the first capturing the other two
// on some frames and none on others. Besides not crashing, no description may hang the
// machine (event cycles) or leave a unit or document alive after its input.
#include "FuzzSupport.h"
#include "PackCatalogues.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "game/CatalogueDocuments.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "game/unit/UnitHost.h"
#include "game/unit/UnitWithFadeEffects.h"
#include "loadxml/xmlLoader.h"
#include "support/UnitEquipment/GearsBase.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers the battle's calls as the board would, over the units of this input.
struct FakeBattle : sw::UnitHost {
    std::vector<sw::Unit*> units;
    void addUnit(sw::Unit&) override {}
    void death(sw::Unit& unit) override { unit.stopAllLoopedSounds(); }
    bool eraseUnit(sw::Unit& unit) override { return std::erase(units, &unit) > 0; }
    sw::Unit* getUnitByName(const std::string& name) override {
        for (sw::Unit* unit : units) {
            if (unit->getName() == name) {
                return unit;
            }
        }
        return nullptr;
    }
    void applyDamageBySector(sw::Unit& attacker) override {
        for (sw::Unit* unit : units) {
            if (unit != &attacker) {
                unit->applyDamage(&attacker, 1);
            }
        }
    }
    void createEffect(sw::Unit&, sw::Unit&, const std::string&) override {}
};

const std::string kDirectory = "ini/units";
const std::string kFile = "fuzzed.xml";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& scratch = sw::fuzz::scratchDirectory();
    sw::FileUtils::instance().setResourceRoot(scratch);
    sw::FileUtils::instance().setWritablePath(scratch);
    std::filesystem::create_directories(scratch + kDirectory);
    sw::Director::getInstance()->setDesignResolutionSize(1024, 768, sw::ResolutionPolicy::ShowAll);
    sw::fuzz::servePackCatalogues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sw::fuzz::writeFile(sw::fuzz::scratchDirectory() + kDirectory + "/" + kFile, data, size);

    FakeBattle battle;
    sw::UnitHost::setCurrent(&battle);
    {
        // A short route, so walkers reach its end: a trigger that fires once, a goal that
        // follows a moving point, and one that fires on every frame inside its radius.
        sw::Point goal(30, 30);
        sw::Route route(4);
        route[1] = sw::Point(40, 0);
        route[1].trigger = 1;
        route[1].radius = 20;
        route[1].message = "event:on_trigger";
        route[2].setDynamicPoint(&goal);
        route[3] = sw::Point(60, 60);
        route[3].trigger = -1;
        route[3].radius = 10;
        route[3].message = "event:on_trigger";
        std::vector<sw::Unit::Pointer> units;
        for (int i = 0; i < 3; ++i) {
            sw::Unit::Pointer unit = sw::UnitWithFadeEffects::create(kDirectory, kFile);
            if (!unit) {
                break;
            }
            unit->setName(i == 0 ? "shooter" : "target" + std::to_string(i));
            units.push_back(unit);
            battle.units.push_back(unit.ptr());
        }
        for (const sw::Unit::Pointer& unit : units) {
            unit->getMover().setRoute(route);
        }
        if (units.size() == 3) {
            const sw::Unit::Targets all(units.begin() + 1, units.end());
            for (int frame = 0; frame < 120; ++frame) {
                goal.x += 0.5f;
                // Targets come and go, as the board's selection would bring them.
                const std::size_t wanted = (frame / 10) % 3;
                const std::size_t count = std::min<std::size_t>(wanted, units[0]->getMaxTargets());
                units[0]->capture_targets(sw::Unit::Targets(all.begin(), all.begin() + count));
                for (const sw::Unit::Pointer& unit : units) {
                    unit->update(1.f / 60);
                }
            }
        }
        battle.units.clear();
        for (const sw::Unit::Pointer& unit : units) {
            unit->clear();
            // Actions and schedules started by the description would keep the unit alive.
            unit->cleanup();
        }
    }
    sw::UnitHost::setCurrent(nullptr);
    sw::AutoreleasePool::instance().drain();
    // The next input comes under the same path, and must be read again.
    sw::xmlLoader::dropDocuments();
    return 0;
}
