/*
 * Gives each equipment test its own small world: gear and tower catalogues kept as XML text,
 * temporary directories, a save store and a fixed wall clock. SetUp fills the texts, installs a
 * document source that parses them on request and then opens the world, so a test can replace a
 * text before the catalogue is loaded or reloaded. Seeding puts a saved inventory into the store,
 * and restart rebuilds the engine and the store while the texts and directories stay.
 */
#include "EquipmentFixture.h"

#include "GameReset.h"
#include "game/CatalogueDocuments.h"
#include "system/Clock.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

namespace sw::test {

namespace {

// Turns a comma-separated list into the attributes v1, v2 and so on: factor 2 with "20,35" gives
// value 2, v1 20 and v2 35. The end of the text counts as a last comma, which moves from past the
// end and stops the loop, so an empty list still yields one empty v1.
std::string table(const char* name, const char* factor, const std::string& values) {
    std::string text = std::string("<") + name + " value=\"" + factor + "\"";
    size_t level = 1;
    size_t from = 0;
    while (from <= values.size()) {
        size_t comma = values.find(',', from);
        if (comma == std::string::npos) {
            comma = values.size();
        }
        text += " v" + std::to_string(level++) + "=\"" + values.substr(from, comma - from) + "\"";
        from = comma + 1;
    }
    return text + "/>";
}

// Weights of levels 1 to 8: the largest is 60, and level 8 has none.
constexpr char kWeights[] = "60,40,25,12,6,3,1,0";

} // namespace

std::string gearCatalogue(const std::string& probabilities, const std::string& base) {
    // An empty argument selects the default tables, so it cannot produce a catalogue without
    // weights; pass an element without levels for that.
    const std::string weights = probabilities.empty()
                                    ? table("damage", "1", kWeights) + table("rate", "1", kWeights) +
                                          table("radius", "1", kWeights) + table("crit", "1", kWeights) +
                                          table("critvalue", "1", kWeights)
                                    : probabilities;
    return "<gears><params maxlevel=\"8\" inventorycapacity=\"20\" inventoryexpand=\"5\">" +
           table("timeupgrade", "1", "60,120,300,600,1200,2400,3600,7200") +
           table("timeextract", "1", "30,60,120,240,480,900,1800,3600") +
           table("timeattach", "1", "3,3,3,3,3,3,3,3") +
           table("costupgrade", "2", "20,35,60,100,160,250,400,0") +
           table("costcell", "1", "5,10,18,30,50,80,120,180") + "<powers>" +
           table("damage", "0.01", "4,8,12,17,22,28,35,43") + table("rate", "0.01", "3,6,9,13,17,22,27,33") +
           table("radius", "0.01", "2,4,6,9,12,15,19,23") + table("crit", "0.01", "1,2,3,4,5,7,9,11") +
           table("critvalue", "0.01", "10,20,30,45,60,80,100,125") + "</powers><probabilities>" + weights +
           "</probabilities><base>" +
           (base.empty()
                ? "<damage v=\"1\"/><rate v=\"1\"/><radius v=\"1\"/><crit v=\"0\"/><critvalue v=\"1\"/>"
                : base) +
           "</base></params></gears>";
}

void addTowerCatalogue(std::map<std::string, std::string>& texts) {
    texts["ini/my_mytowers.xml"] = R"(<towers digcost="50">)"
                                   R"(<tower name="gun"><cost value="70"/></tower>)"
                                   R"(<tower name="frost"><cost value="80"/></tower></towers>)";
    for (const char* name : {"gun", "frost"}) {
        texts[std::string("ini/units/towers/my_my") + name + "1.xml"] =
            R"(<unit maxlevel="1" radius="40"><effects><positive damage="2"/></effects>)"
            R"(<machine_unit><params><state_readyfire charge_volume="1"/><state_charging duration="1"/>)"
            R"(</params></machine_unit></unit>)";
    }
}

// Fields are separated by single spaces and the record ends with a brace, so several records can
// be joined directly. An empty holder is written as "none" to keep the number of fields constant.
std::string gearRecord(int id, const std::string& name, unsigned level, int state, const std::string& holder,
                       long left, long duration, int64_t start) {
    return std::to_string(id) + " " + name + " " + std::to_string(level) + " " + std::to_string(state) + " " +
           (holder.empty() ? "none" : holder) + " " + std::to_string(left) + " " + std::to_string(duration) +
           " " + std::to_string(start) + " 0}";
}

void EquipmentTest::resetProcess() {
    resetGame();
}

void EquipmentTest::SetUp() {
    EngineTest::SetUp();
    _texts[kGearsFile] = gearCatalogue();
    addTowerCatalogue(_texts);
    // The lookup runs on each request, so a changed or erased entry in _texts takes effect at the
    // next load. A path without a text gives null, which stands for a missing file.
    catalogue::setDocumentSource([this](const std::string& path) -> catalogue::Document {
        const auto found = _texts.find(path);
        if (found == _texts.end()) {
            return nullptr;
        }
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string(found->second.c_str());
        return document;
    });
    openWorld();
}

void EquipmentTest::openWorld() {
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    __userdata::reset();
    _store = std::make_unique<CountingStore>();
    setClock(_clock);
}

void EquipmentTest::TearDown() {
    // The services go before the store they write to.
    EngineTest::TearDown();
    _store.reset();
    // The installed source captures this fixture, so it must be gone before the fixture is
    // destroyed.
    catalogue::setDocumentSource({});
    __userdata::reset();
}

void EquipmentTest::seed(const std::string& records, int lastId, const std::string& attachedGun,
                         const std::string& attachedFrost) {
    store().write(kUser_InventoryGear_data, records);
    store().write(kUser_InventoryGear_lastid, lastId);
    store().write(std::string(kUser_attachedgears_prefix) + "gun", attachedGun);
    store().write(std::string(kUser_attachedgears_prefix) + "frost", attachedFrost);
    store().save();
    // The save above was counted too; from zero, a test sees only the saves made after seeding.
    store().saves = 0;
}

void EquipmentTest::restart(int64_t clock) {
    // The base class versions are called on purpose: the fixture's own would refill _texts and
    // lose the test's changes.
    EngineTest::TearDown();
    _store.reset();
    // Set before openWorld, which fixes the wall clock at this value.
    _clock = clock;
    EngineTest::SetUp();
    openWorld();
}

void EquipmentTest::setClock(int64_t seconds) {
    _clock = seconds;
    setWallClockFixed(seconds);
}

void EquipmentTest::tickOneSecond() {
    // The clock moves first, so the code run by the step already sees the new second.
    setClock(_clock + 1);
    step(1, 1.f);
}

int EquipmentTest::logged(const std::string& fragment) const {
    int count = 0;
    for (const std::string& line : _log.lines()) {
        // The word "gears" may stand anywhere in the line, while a content error must start with
        // its prefix. An empty fragment matches every such line.
        if ((line.find("gears") != std::string::npos || line.rfind("E/content: ", 0) == 0) &&
            line.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace sw::test
