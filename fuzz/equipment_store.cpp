/*
 * Runs the gear inventory and tower equipment over a save store filled from the fuzzer's bytes,
 * and traps when one of their rules breaks. The catalogue source is installed once per process and
 * serves constant texts, while game state, store and clock are set again for each input. The store
 * is filled and the clock fixed before the shared inventory is asked for, so that it can load what
 * was written. The checks then compare both sides of an attachment: the gear's holder and the
 * tower's list.
 */
#include "FuzzSupport.h"
#include "GameReset.h"
#include "UserData.h"
#include "game/CatalogueDocuments.h"
#include "game/TowersInfo.h"
#include "support/UnitEquipment.h"
#include "system/Clock.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The store in memory only: the equipment's logic is fuzzed, not the disk.
class MemoryStore : public sw::kxUserData {
public:
    void save() override {}
};

// The v1 to v8 entries match maxlevel="8", so a change to one needs the other; the eighth cost and
// probability are 0.
const char kGears[] = R"(<gears><params maxlevel="8" inventorycapacity="20" inventoryexpand="5">
<costupgrade v1="20" v2="35" v3="60" v4="100" v5="160" v6="250" v7="400" v8="0"/>
<powers><damage value="0.01" v1="4" v2="8" v3="12" v4="17" v5="22" v6="28" v7="35" v8="43"/></powers>
<probabilities><damage v1="60" v2="40" v3="25" v4="12" v5="6" v6="3" v7="1" v8="0"/></probabilities>
<base><crit v="0"/></base></params></gears>)";
const char kTowers[] = R"(<towers><tower name="gun"><cost value="1"/></tower>)"
                       R"(<tower name="frost"><cost value="1"/></tower></towers>)";
const char kTowerLevel[] = R"(<unit maxlevel="1" radius="40"><machine_unit><params>)"
                           R"(<state_readyfire charge_volume="1"/><state_charging duration="1"/>)"
                           R"(</params></machine_unit></unit>)";

std::shared_ptr<const pugi::xml_document> parsed(const char* text) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(text);
    return document;
}

// Traps instead of using assert, which a build with NDEBUG would drop.
void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

// The input's lines are the stored gear records, the gun's and the frost tower's attached ids,
// the last id and the capacity. The equipment loads them and runs a few ticks, with the clock
// moving either way; every level stays within 1 … maxLevel, every attached gear is in exactly
// its holder's list, and ids stay unique, new ones included.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sw;
    static const std::string dir = fuzz::scratchDirectory();
    static const bool once = [] {
        catalogue::setDocumentSource([](const std::string& path) -> catalogue::Document {
            if (path == kGearsFile) {
                return parsed(kGears);
            }
            if (path == kTowersFile) {
                return parsed(kTowers);
            }
            // rfind with position 0 can match only at the start, so this is a prefix test: one
            // description serves every tower file.
            if (path.rfind(kTowerFilePrefix, 0) == 0) {
                return parsed(kTowerLevel);
            }
            return nullptr;
        });
        return true;
    }();
    (void)once;

    resetGame();
    FileUtils::instance().setResourceRoot(dir);
    FileUtils::instance().setWritablePath(dir);
    auto store = std::make_unique<MemoryStore>();
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    const char* const keys[] = {kUser_InventoryGear_data, "attachedgearsgun", "attachedgearsfrost",
                                kUser_InventoryGear_lastid, kUser_InventoryGear_capacity};
    std::string line;
    // Line i goes under key i. For "a\nb", "a" becomes the gear records and "b" the gun's ids, and
    // the other three keys stay unwritten. An empty line is still written, as an empty value.
    for (const char* key : keys) {
        if (!std::getline(input, line)) {
            break;
        }
        store->write(key, line);
    }
    setWallClockFixed(1'700'000'000);

    InventoryGear& inventory = InventoryGear::shared();
    TowerEquipment& towers = TowerEquipment::shared();
    // Each step is added to the clock's current value, so the day backwards is not made up: the
    // five add up to -82,793 seconds.
    const int64_t steps[] = {1, 5, -86'400, 1, 3'600};
    for (int64_t step : steps) {
        setWallClockFixed(wallSeconds() + step);
        inventory.update(1);
    }
    GearList gears;
    inventory.fetch(gears);
    int largest = 0;
    std::set<int> ids;
    const unsigned maxLevel = GearsBase::shared().maxLevel();
    for (const GearPointer& gear : gears) {
        check(gear->getLevel() >= 1 && gear->getLevel() <= maxLevel);
        check(ids.insert(gear->getID()).second);
        largest = std::max(largest, gear->getID());
        if (gear->isEquipped()) {
            std::vector<GearPointer> list;
            towers.getEquipment(gear->getHolder(), list);
            // Exactly one: 0 would be a gear whose holder does not know it, 2 a gear attached
            // twice.
            check(std::count(list.begin(), list.end(), gear) == 1);
        }
    }
    for (const char* tower : {"gun", "frost"}) {
        std::vector<GearPointer> list;
        towers.getEquipment(tower, list);
        for (const GearPointer& gear : list) {
            check(gear->getHolder() == tower);
            // Compares pointers, so the inventory and the tower must share one object, not hold
            // equal copies.
            check(inventory.find(gear->getID()) == gear.ptr());
        }
    }
    if (inventory.isFreeSpace() || inventory.isExistEqual("power", 1)) {
        // The result is used without a null test, so a free slot or an equal gear must be enough
        // for add to return one. With no gears loaded, largest is 0 and the new id must be
        // positive.
        check(inventory.add("power", 1)->getID() > largest);
    }
    // The store is a local destroyed on return, so it is still alive during this reset.
    resetGame();
    return 0;
}
