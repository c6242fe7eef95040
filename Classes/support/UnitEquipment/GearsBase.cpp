/*
 * Loads the gear catalogue from XML and answers queries about gear kinds, times, costs, bonuses
 * and drop weights. load() fills the tables with one entry for each level from 1 to the
 * catalogue's maximum and checks whether the drop weights can be used for dice. Lookups by level
 * in these tables go through entry(), which turns the level into an index and reports one that is
 * out of range. The kind functions work by position in the name table and need no loaded
 * catalogue.
 */
#include "support/UnitEquipment/GearsBase.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/CatalogueDocuments.h"
#include "loadxml/ElementPath.h"
#include "support/UnitEquipment/InventoryGear.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// Positions match the GearKind values, which are cast straight to indexes here; a change of order
// also changes the sort order of gears.
const std::array<std::string, kGearKinds> kKindNames = {"power", "rate", "radius", "crit", "critvalue"};
// The catalogue names the "power" kind "damage".
const std::array<const char*, kGearKinds> kKindElements = {"damage", "rate", "radius", "crit", "critvalue"};

unsigned unsignedOf(const pugi::xml_node& element, const char* attribute) {
    return static_cast<unsigned>(std::max(0, strToInt(element.attribute(attribute).as_string())));
}

// The entry of level L is the attribute "v" + L times the factor "value" (1 when missing).
std::vector<float> readTable(const pugi::xml_node& element, unsigned maxLevel) {
    const pugi::xml_attribute factorText = element.attribute("value");
    const float factor = factorText ? strToFloat(factorText.as_string()) : 1.f;
    std::vector<float> table;
    for (unsigned level = 1; level <= maxLevel; ++level) {
        // With value="2" and v3="1.5" the entry at index 2 is 3. A missing element still gives a
        // table of full length, since pugixml's null nodes read as empty text.
        const std::string name = "v" + std::to_string(level);
        table.push_back(strToFloat(element.attribute(name.c_str()).as_string()) * factor);
    }
    return table;
}

} // namespace

bool gearKindOf(const std::string& name, GearKind& kind) {
    for (size_t i = 0; i < kGearKinds; ++i) {
        if (kKindNames[i] == name) {
            kind = static_cast<GearKind>(i);
            return true;
        }
    }
    return false;
}

const std::string& gearKindName(GearKind kind) {
    return kKindNames[static_cast<size_t>(kind)];
}

unsigned gearKindOrder(const std::string& name) {
    GearKind kind;
    // Counting from 1 leaves 0 for an unknown name: "power" is 1 and "critvalue" is 5.
    return gearKindOf(name, kind) ? static_cast<unsigned>(kind) + 1 : 0;
}

void GearsBase::load() {
    // Cleared before anything is read, so an unreadable catalogue leaves empty tables, for which
    // entry() answers 0, and dice that are not valid.
    _timeUpgrade.clear();
    _timeExtract.clear();
    _timeAttach.clear();
    _costUpgrade.clear();
    _costSell.clear();
    for (size_t i = 0; i < kGearKinds; ++i) {
        _bonus[i].clear();
        _probability[i].clear();
        _base[i] = 1;
    }
    _largestProbability = 0;
    _diceValid = false;
    _maxLevel = _capacity = _expand = 0;
    catalogue::Document document = catalogue::cached(kGearsFile);
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    const pugi::xml_node params = root.first_child();
    const bool gearCatalogueReadable = params.type() == pugi::node_element;
    if (!SW_CONTENT_ERROR_AT(gearCatalogueReadable, kGearsFile, "")) {
        return;
    }
    // Read first, since it sets the length of the tables below. At 0 the error is reported and
    // loading goes on with empty tables.
    _maxLevel = unsignedOf(params, "maxlevel");
    _capacity = unsignedOf(params, "inventorycapacity");
    _expand = unsignedOf(params, "inventoryexpand");
    SW_CONTENT_ERROR_AT(_maxLevel >= 1, kGearsFile, attributePath(params, "maxlevel"));
    _timeUpgrade = readTable(params.child("timeupgrade"), _maxLevel);
    _timeExtract = readTable(params.child("timeextract"), _maxLevel);
    _timeAttach = readTable(params.child("timeattach"), _maxLevel);
    _costUpgrade = readTable(params.child("costupgrade"), _maxLevel);
    _costSell = readTable(params.child("costcell"), _maxLevel);
    bool anyPositive = false;
    for (size_t i = 0; i < kGearKinds; ++i) {
        _bonus[i] = readTable(params.child("powers").child(kKindElements[i]), _maxLevel);
        _probability[i] = readTable(params.child("probabilities").child(kKindElements[i]), _maxLevel);
        for (float weight : _probability[i]) {
            // One maximum over all kinds and levels gives the dice a common scale: beside a weight
            // of 10, a weight of 5 is hit half as often.
            _largestProbability = std::max(_largestProbability, weight);
            anyPositive = anyPositive || weight > 0;
        }
        const pugi::xml_attribute base = params.child("base").child(kKindElements[i]).attribute("v");
        _base[i] = base ? strToFloat(base.as_string()) : 1.f;
    }
    // The dice draw r = lrand48() % int(largest weight): below 1 that divides by zero.
    _diceValid = _largestProbability >= 1 && anyPositive;
    if (!_diceValid) {
        contentErrorAt(__FILE__, __LINE__, "the largest drop weight is >= 1 and at least one is > 0",
                       kGearsFile, elementPath(params.child("probabilities")));
    }
}

float GearsBase::entry(const Table& table, unsigned level, const char* name) const {
    if (level == 0 || level > table.size()) {
        contentErrorAt(__FILE__, __LINE__,
                       ("gear level " + std::to_string(level) + " of table " + name + " is within 1 … " +
                        std::to_string(_maxLevel))
                           .c_str(),
                       kGearsFile, "");
        return 0;
    }
    return table[level - 1];
}

int GearsBase::timeUpgrade(unsigned) const {
    return 1;
}

int GearsBase::timeExtract(unsigned) const {
    return 1;
}

int GearsBase::timeAttach(unsigned level) const {
    return static_cast<int>(entry(_timeAttach, level, "timeattach"));
}

int GearsBase::costUpgrade(unsigned level) const {
    return static_cast<int>(entry(_costUpgrade, level, "costupgrade"));
}

int GearsBase::costSell(unsigned level) const {
    return static_cast<int>(entry(_costSell, level, "costcell"));
}

int GearsBase::costRate(long seconds) {
    // Ten times the root of the minutes, cut to a whole number: 60 seconds cost 10, 90 cost 12 and
    // 240 cost 20. Negative seconds count as 0, as their root would be no number.
    return static_cast<int>(std::sqrt(static_cast<double>(std::max(0L, seconds)) / 60.0) * 10.0);
}

float GearsBase::bonus(GearKind kind, unsigned level) const {
    return entry(_bonus[static_cast<size_t>(kind)], level, "powers");
}

float GearsBase::probability(GearKind kind, unsigned level) const {
    return entry(_probability[static_cast<size_t>(kind)], level, "probabilities");
}

unsigned GearsBase::costExpandInventory() const {
    return costExpandInventory(InventoryGear::shared().capacity());
}

unsigned GearsBase::costExpandInventory(unsigned capacity) const {
    // The comparison comes first because the unsigned difference would wrap below the catalogue's
    // capacity.
    const double extra = capacity > _capacity ? static_cast<double>(capacity - _capacity) : 0.0;
    // With _expand at 100 the price is 400 for up to one extra place, 800 for four and 1200 for
    // nine.
    return static_cast<unsigned>((_expand + 300.0) * std::max(1.0, std::sqrt(extra)));
}

} // namespace sw
