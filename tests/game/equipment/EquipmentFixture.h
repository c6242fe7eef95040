#pragma once

#include "UserData.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/UnitEquipment.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace sw::test {

// The gear catalogue with the pack's numbers: maxlevel 8, capacity 20, expansion 5, the bonuses
// with factor 0.01, upgrade costs with factor 2, whole drop weights, crit base 0; the drop
// weights and the bases can be replaced.
std::string gearCatalogue(const std::string& probabilities = "", const std::string& base = "");
// A tower catalogue of "gun" and "frost", one level each.
void addTowerCatalogue(std::map<std::string, std::string>& texts);

// A store that counts its saves.
class CountingStore : public kxUserData {
public:
    void save() override {
        ++saves;
        kxUserData::save();
    }
    int saves = 0;
};

// One gear record as the store keeps it.
std::string gearRecord(int id, const std::string& name, unsigned level, int state, const std::string& holder,
                       long left, long duration, int64_t start);

// Equipment on documents given by the test (no files in the resource root), a writable
// directory and a store of its own, and the wall clock fixed at kStart until the test moves it.
class EquipmentTest : public EngineTest {
protected:
    static constexpr int64_t kStart = 1'700'000'000;

    void SetUp() override;
    void TearDown() override;
    void resetProcess() override;

    CountingStore& store() { return *_store; }
    // Seeds the store before the inventory first loads it.
    void seed(const std::string& records, int lastId = 0, const std::string& attachedGun = "",
              const std::string& attachedFrost = "");
    // A new process on the same files, with the clock at `clock`.
    void restart(int64_t clock);
    void setClock(int64_t seconds);
    int64_t clock() const { return _clock; }
    // One second of wall time and of game time: the inventory's tick runs once.
    void tickOneSecond();
    // Lines logged under the tag "gears", or content errors, holding `fragment`.
    int logged(const std::string& fragment) const;

    std::string writable() const { return _writable.path(); }

    std::map<std::string, std::string> _texts;
    TempDir _root;
    TempDir _writable;
    std::unique_ptr<CountingStore> _store;
    LogCapture _log;

private:
    void openWorld();
    int64_t _clock = kStart;
};

} // namespace sw::test
