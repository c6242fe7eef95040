// Starting with 500 stored gears: every idle gear runs a one-second timer after loading, so
// the first ticks end 500 timers. The tick saves once, so loading and ticking until every
// load-time timer has ended should cost no more than 1.5 × one save of the same store
// (compare BM_LoadAndTickUntilIdle with BM_SaveStore; "saves" counts the saves per start).
#include "GameReset.h"
#include "UserData.h"
#include "game/CatalogueDocuments.h"
#include "game/TowersInfo.h"
#include "support/UnitEquipment.h"
#include "system/Clock.h"
#include "system/FileUtils.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace sw;

constexpr int kGears = 500;
constexpr int64_t kStart = 1'700'000'000;

class CountingStore : public kxUserData {
public:
    void save() override {
        ++saves;
        kxUserData::save();
    }
    long saves = 0;
};

std::shared_ptr<const pugi::xml_document> parsed(const std::string& text) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(text.c_str());
    return document;
}

std::string gearCatalogue() {
    std::string weights;
    for (const char* kind : {"damage", "rate", "radius", "crit", "critvalue"}) {
        weights +=
            std::string("<") + kind + " v1=\"60\" v2=\"40\" v3=\"25\" v4=\"12\" v5=\"6\" v6=\"3\" v7=\"1\"/>";
    }
    return R"(<gears><params maxlevel="8" inventorycapacity="20" inventoryexpand="5"><probabilities>)" +
           weights + "</probabilities></params></gears>";
}

// A writable directory holding a store of 500 gears of every kind and level, a tenth of
// them attached to the one tower.
class World {
public:
    World() {
        char pattern[] = "/tmp/sw-bench-gears-XXXXXX";
        _dir = std::string(mkdtemp(pattern)) + "/";
        // Parsed once, as the loader's document cache does for the game.
        static const auto gears = parsed(gearCatalogue());
        static const auto towers = parsed(R"(<towers><tower name="gun"><cost value="1"/></tower></towers>)");
        static const auto level = parsed(R"(<unit maxlevel="1"><machine_unit><params>)"
                                         R"(<state_charging duration="1"/></params></machine_unit></unit>)");
        catalogue::setDocumentSource([](const std::string& path) -> catalogue::Document {
            if (path == kGearsFile) {
                return gears;
            }
            if (path == kTowersFile) {
                return towers;
            }
            return path.rfind(kTowerFilePrefix, 0) == 0 ? level : nullptr;
        });
        const char* kinds[] = {"power", "rate", "radius", "crit", "critvalue"};
        std::string records;
        std::string attached;
        for (int id = 1; id <= kGears; ++id) {
            const bool onTower = id % 10 == 0 && id <= 50;
            records += std::to_string(id) + " " + kinds[id % 5] + " " + std::to_string(id % 8 + 1) + " 0 " +
                       (onTower ? "gun" : "none") + " 0 0 0 0}";
            if (onTower) {
                attached += (attached.empty() ? "" : ",") + std::to_string(id);
            }
        }
        open();
        _store->write(kUser_InventoryGear_data, records);
        _store->write(kUser_InventoryGear_lastid, kGears);
        _store->write("attachedgearsgun", attached);
        _store->save();
        _stored = _store->get_str(kUser_InventoryGear_data);
    }
    ~World() {
        resetGame();
        _store.reset();
        catalogue::setDocumentSource({});
        std::filesystem::remove_all(_dir);
    }

    // A fresh process on the stored files, the seeded gears written back as they were.
    CountingStore& open() {
        resetGame();
        _store.reset();
        __userdata::reset();
        FileUtils::instance().setResourceRoot(_dir);
        FileUtils::instance().setWritablePath(_dir);
        _store = std::make_unique<CountingStore>();
        if (!_stored.empty()) {
            _store->write(kUser_InventoryGear_data, _stored);
        }
        _store->saves = 0;
        return *_store;
    }

private:
    std::string _dir;
    std::string _stored;
    std::unique_ptr<CountingStore> _store;
};

void BM_LoadAndTickUntilIdle(benchmark::State& state) {
    World world;
    long saves = 0;
    long starts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CountingStore& store = world.open();
        setWallClockFixed(kStart);
        state.ResumeTiming();
        InventoryGear& inventory = InventoryGear::shared();
        setWallClockFixed(kStart + 1);
        inventory.update(1);
        state.PauseTiming();
        saves += store.saves;
        ++starts;
        state.ResumeTiming();
    }
    state.counters["saves"] = static_cast<double>(saves) / static_cast<double>(starts);
}
BENCHMARK(BM_LoadAndTickUntilIdle)->Unit(benchmark::kMillisecond);

// One save of the same store at the same moment of a start, just after opening it.
void BM_SaveStore(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        state.PauseTiming();
        CountingStore& store = world.open();
        state.ResumeTiming();
        store.save();
    }
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
