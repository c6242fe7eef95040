/*
 * Builds the table of towers from the tower list and one unit file per tower level, and answers
 * questions about prices, refunds, ranges and display figures from it. Loading first collects raw
 * damage, range and rate values together with the largest of each kind; only when every tower is
 * read are they scaled against those maxima. After a load, towers whose required level count has
 * been passed get upgrade level 1 in the user data. Levels are counted from 1 in the getters,
 * while the lists behind them start at 0.
 */
#include "game/TowersInfo.h"

#include "Language.h"
#include "UserData.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/CatalogueDocuments.h"
#include "loadxml/ElementPath.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// These stand in for a price when a known tower has none listed for the level asked, so a missing
// price does not look free. An unknown tower costs 0 instead.
constexpr unsigned kUnaffordable = 9999999;
constexpr unsigned kUnaffordableLab = 999;

// A missing child or attribute gives an empty string, since pugixml lets null nodes be read.
std::string value(const pugi::xml_node& element, const char* child) {
    return element.child(child).attribute("value").as_string();
}

float floatOf(const pugi::xml_node& element, const char* attribute) {
    return strToFloat(element.attribute(attribute).as_string());
}

std::vector<unsigned> prices(const pugi::xml_node& tower, const char* child, const std::string& file) {
    std::vector<std::string> pieces;
    split(pieces, value(tower, child), ',');
    std::vector<unsigned> list;
    for (const std::string& piece : pieces) {
        const int price = strToInt(piece);
        const bool priceNotNegative = price >= 0;
        SW_CONTENT_ERROR_AT(priceNotNegative, file, elementPath(tower.child(child)));
        // A negative price is reported but keeps its slot as 0, because the position in the list
        // is the level: "50,-5,90" becomes 50, 0, 90, and level 3 still costs 90.
        list.push_back(static_cast<unsigned>(std::max(0, price)));
    }
    return list;
}

// A figure from content that is not a finite number of at least 0 would poison the maxima
// and every other tower's figures with it.
float sane(float v, const std::string& file, const pugi::xml_node& element, const char* what) {
    // Both tests are needed: infinity would pass the comparison alone.
    if (std::isfinite(v) && v >= 0) {
        return v;
    }
    contentErrorAt(__FILE__, __LINE__, (std::string(what) + " is a finite number >= 0").c_str(), file,
                   elementPath(element));
    return 0;
}

int figure(const std::vector<float>& list, unsigned level) {
    // Level 0 has to be caught before the subtraction, which would wrap. The cast below drops the
    // fraction, so a scaled 5.5 shows as 5.
    if (level == 0 || level > list.size()) {
        return 0;
    }
    return static_cast<int>(list[level - 1]);
}

} // namespace

void kxTowersInfo::onCreate() {
    load();
    checkAvailabledTowers();
}

// Does not leave the table empty: it loads again and repeats the unlocking, as onCreate does.
void kxTowersInfo::clear() {
    load();
    checkAvailabledTowers();
}

void kxTowersInfo::load() {
    // Nothing of an earlier reading stays, the maxima included.
    _towers.clear();
    _labUpgrade.clear();
    _digcost = 0;
    _maxDmg = _maxRng = _maxSpd = 0;
    catalogue::Document document = catalogue::cached(kTowersFile);
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    const bool towersFileReadable = root;
    // Returning here leaves the table empty, so every lookup falls back to its answer for an
    // unknown tower.
    if (!SW_CONTENT_ERROR_AT(towersFileReadable, kTowersFile, "")) {
        return;
    }
    _digcost = strToInt(root.attribute("digcost").as_string());
    std::vector<std::string> pieces;
    split(pieces, value(root, "laboratory_upgrade"), ',');
    for (const std::string& piece : pieces) {
        _labUpgrade.push_back(strToFloat(piece));
    }
    int index = 0;
    for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
        if (element.type() == pugi::node_element) {
            // The index advances for nameless elements too. That leaves gaps, which do no harm
            // because fetch only compares indices.
            readTower(element, index++);
        }
    }
    // Has to wait until the loop ends, since any tower may still raise a maximum.
    normalise();
}

void kxTowersInfo::readTower(const pugi::xml_node& element, int index) {
    const std::string name = element.attribute("name").as_string();
    // The laboratory list and other elements without a name are no tower.
    if (name.empty()) {
        return;
    }
    towerInfo info;
    info.index = index;
    info.sellRate = strToFloat(value(element, "sell"));
    info.minlevel = strToInt(value(element, "minlevel"));
    info.availabledForBuild = strToBool(value(element, "availabledForBuild"));
    info.cost = prices(element, "cost", kTowersFile);
    info.costlab = prices(element, "costlab", kTowersFile);
    info.desc = value(element, "desc");
    const pugi::xml_node lab = element.child("laboratories_params");
    info.lab_dmg = static_cast<float>(strToInt(lab.attribute("dmg").as_string()));
    info.lab_rng = static_cast<float>(strToInt(lab.attribute("rng").as_string()));
    info.lab_spd = static_cast<float>(strToInt(lab.attribute("spd").as_string()));
    readLevels(name, info);
    // A later element with the same name replaces the earlier one.
    _towers[name] = std::move(info);
}

void kxTowersInfo::readLevels(const std::string& name, towerInfo& info) {
    // Starting at 1 makes the loop try the level-1 file, whose "maxlevel" then extends it: a value
    // of 3 goes on to files 2 and 3, and a value of 1 or less ends after the first.
    int maxlevel = 1;
    for (int level = 1; level <= maxlevel; ++level) {
        const std::string file = kTowerFilePrefix + name + std::to_string(level) + ".xml";
        catalogue::Document document = catalogue::cached(file);
        const pugi::xml_node unit = document ? document->document_element() : pugi::xml_node();
        if (!unit) {
            // Every level up to the one the level-1 file names has its file.
            contentErrorAt(__FILE__, __LINE__,
                           ("no unit file for tower " + name + " level " + std::to_string(level)).c_str(),
                           file, "");
            // The levels already read are kept. The lists are just shorter, and the getters treat
            // the rest as out of range.
            break;
        }
        // The level-1 file tells how many levels there are.
        if (maxlevel == 1) {
            maxlevel = strToInt(unit.attribute("maxlevel").as_string());
        }
        const pugi::xml_node positive = unit.child("effects").child("positive");
        const pugi::xml_node params = unit.child("machine_unit").child("params");
        const pugi::xml_node readyfire = params.child("state_readyfire");
        const pugi::xml_node charging = params.child("state_charging");
        const float delay = sane(floatOf(readyfire, "delay"), file, readyfire, "delay");
        const float volume =
            sane(static_cast<float>(strToInt(readyfire.attribute("charge_volume").as_string())), file,
                 readyfire, "charge_volume");
        const float duration = sane(floatOf(charging, "duration"), file, charging, "duration");
        const float radius = sane(floatOf(unit, "radius"), file, unit, "radius");
        // Direct damage plus what each lasting effect deals over its time: damage 10 with fireRate
        // 2 and fireTime 3, and no ice or electro, makes 16.
        const float hit =
            sane(floatOf(positive, "damage") + floatOf(positive, "fireRate") * floatOf(positive, "fireTime") +
                     floatOf(positive, "iceRate") * floatOf(positive, "iceTime") +
                     floatOf(positive, "electroRate") * floatOf(positive, "electroTime"),
                 file, positive, "the hit");
        // One cycle fires the whole charge and then recharges. Volume 4, delay 0.5 and charging 2
        // make a cycle of 4, so the rate is 0.25 cycles per second; with a hit of 16 the damage
        // per second is 16 × 4 × 0.25 = 16.
        const float cycle = volume * delay + duration;
        float rate = 0;
        float dps = 0;
        if (cycle > 0) {
            rate = sane(1.f / cycle, file, params, "the shot rate");
            dps = sane(hit * volume * rate, file, unit, "the damage per second");
        } else {
            // Without a cycle the rate would be infinite and would become every tower's maximum.
            contentErrorAt(__FILE__, __LINE__,
                           ("charge cycle of tower " + name + " level " + std::to_string(level) +
                            " (volume × delay + charging) > 0")
                               .c_str(),
                           file, elementPath(params));
        }
        // Pushed even when the cycle was rejected and both values are 0, so that slot level − 1
        // stays right in all four lists.
        info.dmg.push_back(dps);
        info.rng.push_back(radius);
        info.spd.push_back(rate);
        // The same radius is kept twice because normalise rescales rng, while radiusInPixels needs
        // the value as read.
        info.radius.push_back(radius);
        _maxDmg = std::max(_maxDmg, dps);
        _maxRng = std::max(_maxRng, radius);
        _maxSpd = std::max(_maxSpd, rate);
    }
}

void kxTowersInfo::normalise() {
    // With a maximum of 0 every value of that kind is 0 too, and its figure is the lowest.
    auto scale = [](std::vector<float>& list, float maximum) {
        for (float& v : list) {
            // Maps 0 to 1 and the maximum to 10: with a maximum of 40, a value of 20 becomes 20 /
            // 40 × 9 + 1 = 5.5.
            v = maximum > 0 ? v / maximum * 9 + 1 : 1;
        }
    };
    // Must run once per load; a second pass would scale values that are already scaled.
    for (auto& [name, info] : _towers) {
        scale(info.dmg, _maxDmg);
        scale(info.rng, _maxRng);
        scale(info.spd, _maxSpd);
    }
}

// Only grants, never takes away: a tower whose minlevel is above the passed count is skipped, and
// its stored level stays as it is. A minlevel equal to the count is enough.
void kxTowersInfo::checkAvailabledTowers() {
    kxUserData* user = kxUserData::getInstance();
    if (!user) {
        log("kxTowersInfo: no user data yet; towers stay locked");
        return;
    }
    const int passed = user->level_getCountPassed();
    for (const auto& [name, info] : _towers) {
        if (info.minlevel > passed) {
            continue;
        }
        const std::string key = kUser_TowerUpgradeLevel_prefix + name;
        // Only a level below 1 is raised, so an upgrade already at 3 survives each reload.
        if (user->get<int>(key, 0) < 1) {
            user->write(key, 1);
        }
    }
}

const towerInfo* kxTowersInfo::tower(const std::string& name) const {
    auto it = _towers.find(name);
    return it == _towers.end() ? nullptr : &it->second;
}

unsigned kxTowersInfo::getCost(const std::string& name, unsigned level) const {
    const towerInfo* info = tower(name);
    if (!info) {
        return 0;
    }
    return level == 0 || level > info->cost.size() ? kUnaffordable : info->cost[level - 1];
}

unsigned kxTowersInfo::getCostLab(const std::string& name, unsigned level) const {
    const towerInfo* info = tower(name);
    if (!info) {
        return 0;
    }
    return level == 0 || level > info->costlab.size() ? kUnaffordableLab : info->costlab[level - 1];
}

// Refunds a share of everything spent up to the given level, rounded down: prices 50 and 70 at
// level 2 with a rate of 0.7 give 120 × 0.7 = 84.
unsigned kxTowersInfo::getSellCost(const std::string& name, unsigned level) const {
    const towerInfo* info = tower(name);
    if (!info) {
        return 0;
    }
    // A level beyond the price list counts the whole list, and level 0 refunds nothing.
    const std::size_t count = std::min<std::size_t>(level, info->cost.size());
    long double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += info->cost[i];
    }
    const double rate = info->sellRate;
    // Written as a negated comparison so that NaN fails it as well. The cap of 1e9 on the rate
    // below keeps its millionths within what llround can return.
    if (!(rate > 0) || !std::isfinite(rate)) {
        return 0;
    }
    // The rate in millionths, so that float noise takes no unit off a decimal refund: a rate
    // of 0.7 read as 0.69999999 would pay 6 for 10.
    const long double millionths = static_cast<long double>(std::llround(std::min(rate, 1e9) * 1e6));
    const long double refund = std::floor(sum * millionths / 1e6L);
    // Capped at the largest 32-bit unsigned value, because converting a larger floating-point
    // number to unsigned is undefined.
    return static_cast<unsigned>(std::min<long double>(refund, 4294967295.0L));
}

// Answers from the list's flag alone; the player's progress plays no part here.
bool kxTowersInfo::isAvailabledForBuild(const std::string& name) const {
    const towerInfo* info = tower(name);
    return info && info->availabledForBuild;
}

int kxTowersInfo::get_dmg(const std::string& name, unsigned level) const {
    const towerInfo* info = tower(name);
    return info ? figure(info->dmg, level) : 0;
}

int kxTowersInfo::get_rng(const std::string& name, unsigned level) const {
    const towerInfo* info = tower(name);
    return info ? figure(info->rng, level) : 0;
}

int kxTowersInfo::get_spd(const std::string& name, unsigned level) const {
    const towerInfo* info = tower(name);
    return info ? figure(info->spd, level) : 0;
}

// The laboratory figures are returned as the tower list gives them, cut to whole numbers and
// untouched by normalise.
int kxTowersInfo::get_dmg_forlab(const std::string& name) const {
    const towerInfo* info = tower(name);
    return info ? static_cast<int>(info->lab_dmg) : 0;
}

int kxTowersInfo::get_rng_forlab(const std::string& name) const {
    const towerInfo* info = tower(name);
    return info ? static_cast<int>(info->lab_rng) : 0;
}

int kxTowersInfo::get_spd_forlab(const std::string& name) const {
    const towerInfo* info = tower(name);
    return info ? static_cast<int>(info->lab_spd) : 0;
}

std::string kxTowersInfo::get_desc(const std::string& name, unsigned) const {
    const towerInfo* info = tower(name);
    // The stored desc is a key for the language table, and the text is looked up on each call.
    return info ? Language::shared().string(info->desc) : std::string();
}

float kxTowersInfo::radiusInPixels(const std::string& name, unsigned level) const {
    const towerInfo* info = tower(name);
    if (!info || level == 0 || level > info->radius.size()) {
        return 0;
    }
    return info->radius[level - 1];
}

// Appends to the vector without clearing it. The map is ordered by name, so the entries are sorted
// by index to give back the order of the tower list.
void kxTowersInfo::fetch(std::vector<std::string>& names) const {
    std::vector<const std::pair<const std::string, towerInfo>*> order;
    for (const auto& entry : _towers) {
        order.push_back(&entry);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->second.index < b->second.index; });
    for (const auto* entry : order) {
        names.push_back(entry->first);
    }
}

} // namespace sw
