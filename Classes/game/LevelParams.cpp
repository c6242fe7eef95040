/*
 * Loads the level list into a map keyed by level index, then fills each entry further from that
 * level's own file, so the list has to be walked first. The getters read that map and answer with
 * zero or an empty string for a level it does not hold. When a battle starts or ends, the mode is
 * asked from the installed query at that moment, and the fuel, crystals and stars go through the
 * score counter. Star totals are also kept in the user data per level, so that only an improvement
 * is paid.
 */
#include "game/LevelParams.h"

#include "ResourceNames.h"
#include "base/Macros.h"
#include "common.h"
#include "game/CatalogueDocuments.h"
#include "loadxml/ElementPath.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <pugixml.hpp>

#include <algorithm>

namespace sw {

namespace {

constexpr int kGameModeHard = 1;

// The fallback covers an absent attribute only; one that is present goes through strToInt whatever
// its text.
int intOf(const pugi::xml_node& element, const char* attribute, int fallback = 0) {
    const pugi::xml_attribute a = element.attribute(attribute);
    return a ? strToInt(a.as_string()) : fallback;
}

// Comments and text between the elements do not count. A null element has no children, so a level
// without a "waves_hard" list gets 0 hard waves.
int childElements(const pugi::xml_node& element) {
    int count = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        count += child.type() == pugi::node_element;
    }
    return count;
}

// A null document becomes a null node, so callers have a single thing to test.
pugi::xml_node rootOf(const catalogue::Document& document) {
    return document ? document->document_element() : pugi::xml_node();
}

} // namespace

// The starting amount must be read before the payment below, since it is 0 until then.
void LevelParams::onCreate() {
    loadRealParams();
    loadLevelParams();
    UserData& user = UserData::shared();
    if (user.get<int>(kUser_RealGoldAwarded, 0) == 0) {
        // The flag goes first, so the save inside addMoney stores both: a process ended right
        // after this cannot give the crystals again.
        user.write<int>(kUser_RealGoldAwarded, 1);
        ScoreCounter::shared().addMoney(currency::kCrystals, _startingGold, true);
    }
}

void LevelParams::loadRealParams() {
    const pugi::xml_node root = rootOf(catalogue::cached(kRealGoldFile));
    const bool realGoldFileReadable = root;
    if (!SW_CONTENT_ERROR_AT(realGoldFileReadable, kRealGoldFile, "")) {
        return;
    }
    _startingGold = intOf(root.child("default"), "value");
}

void LevelParams::loadLevelParams() {
    const pugi::xml_node root = rootOf(catalogue::cached(kLevelsFile));
    const bool levelsFileReadable = root;
    if (!SW_CONTENT_ERROR_AT(levelsFileReadable, kLevelsFile, "")) {
        return;
    }
    for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) {
            continue;
        }
        // An entry without an index reads as level 0.
        const int index = intOf(entry, "index");
        // Checked before the cast below, which would turn −1 into a huge unsigned key.
        const bool indexNotNegative = index >= 0;
        if (!SW_CONTENT_ERROR_AT(indexNotNegative, kLevelsFile, elementPath(entry))) {
            continue;
        }
        // A repeated index reaches the same entry again, and the later list values replace the
        // earlier ones.
        Level& level = _levels[static_cast<unsigned>(index)];
        // There are three slots even when attributes are missing; getMaxStars and the clamp in
        // getAwardGold rely on the list not being empty.
        level.stars = {intOf(entry, "star1", 1), intOf(entry, "star2", 1), intOf(entry, "star3", 1)};
        level.hard.award = intOf(entry, "starhard");
        level.hard.stars = intOf(entry, "starshard");
        level.hard.exclude = entry.attribute("excludetext").as_string();
        level.fuel = 0;
        level.hard.fuel = 0;
        parceLevel(static_cast<unsigned>(index));
    }
}

void LevelParams::parceLevel(unsigned index) {
    const std::string file = kDirectoryToMaps + toStr(index) + ".xml";
    const pugi::xml_node root = rootOf(catalogue::cached(file));
    // The entry stays in the map with its awards, while its lives, start money and wave counts
    // keep the values they had.
    if (!root) {
        contentErrorAt(__FILE__, __LINE__, ("no level file for level " + toStr(index)).c_str(), file, "");
        return;
    }
    Level& level = _levels[index];
    // Normal settings may stand on the root itself when there is no "normal" element. Hard mode
    // has no such fallback: without a "hard" element its numbers become 0. Its excluded towers
    // come from the level list, not from here.
    const pugi::xml_node normal = root.child("normal") ? root.child("normal") : root;
    const pugi::xml_node hard = root.child("hard");
    level.startGear = intOf(normal, "startscore");
    level.hard.startGear = intOf(hard, "startscore");
    level.lives = intOf(normal, "healths");
    level.hard.lives = intOf(hard, "healths");
    level.exclude = normal.attribute("exclude").as_string();
    level.waves = childElements(root.child("waves"));
    level.hard.waves = childElements(root.child("waves_hard"));
}

const Level* LevelParams::level(unsigned index) const {
    auto it = _levels.find(index);
    return it == _levels.end() ? nullptr : &it->second;
}

// Reports the miss and still returns null, so each caller must choose its own default. The plain
// level() lookup stays silent.
const Level* LevelParams::known(unsigned index, const char* what) const {
    const Level* found = level(index);
    if (!found) {
        contentErrorAt(__FILE__, __LINE__, (std::string(what) + " of unknown level " + toStr(index)).c_str(),
                       kLevelsFile, "");
    }
    return found;
}

int LevelParams::getMaxStars(unsigned index, bool hard) const {
    const Level* l = level(index);
    if (!l) {
        return 0;
    }
    // The two modes answer differently: normal gives the number of award slots, hard gives only
    // the stars beyond those.
    return hard ? l->hard.stars : static_cast<int>(l->stars.size());
}

int LevelParams::getAwardGold(unsigned index, int stars, bool hard) const {
    const Level* l = level(index);
    // Zero and negative stars must leave here, because the slot computed below is unsigned and
    // would wrap.
    if (!l || stars <= 0) {
        return 0;
    }
    if (hard) {
        return 2 * l->hard.award;
    }
    // The board counts at most three stars; more is a caller's slip, paid as the best award.
    const size_t slot = std::min(static_cast<size_t>(stars), l->stars.size()) - 1;
    // With awards 10, 20 and 30, two stars use slot 1 and pay 40; five stars are clamped to slot 2
    // and pay 60.
    return 2 * l->stars[slot];
}

int LevelParams::getFuel(unsigned index, bool hard) const {
    const Level* l = level(index);
    if (!l) {
        return 0;
    }
    return hard ? l->hard.fuel : l->fuel;
}

int LevelParams::getStartGear(unsigned index, bool hard) const {
    const Level* l = known(index, "start money");
    return !l ? 0 : hard ? l->hard.startGear : l->startGear;
}

int LevelParams::getWaveCount(unsigned index, bool hard) const {
    const Level* l = known(index, "wave count");
    return !l ? 0 : hard ? l->hard.waves : l->waves;
}

int LevelParams::getLives(unsigned index, bool hard) const {
    const Level* l = known(index, "lives");
    return !l ? 0 : hard ? l->hard.lives : l->lives;
}

std::string LevelParams::getExclude(unsigned index, bool hard) const {
    const Level* l = known(index, "excluded towers");
    return !l ? std::string() : hard ? l->hard.exclude : l->exclude;
}

void LevelParams::fetch(std::vector<unsigned>& levels) const {
    levels.clear();
    for (const auto& [index, level] : _levels) {
        levels.push_back(index);
    }
}

bool LevelParams::isHard() const {
    // The query is tested first because calling an empty std::function throws.
    return _gameMode && _gameMode() == kGameModeHard;
}

void LevelParams::onLevelStarted(unsigned index) {
    ScoreCounter::shared().subMoney(currency::kFuel, getFuel(index, isHard()), true);
}

void LevelParams::onLevelFinished(unsigned index, int stars) {
    const bool hard = isHard();
    ScoreCounter& scores = ScoreCounter::shared();
    scores.addMoney(currency::kCrystals, getAwardGold(index, stars, hard), true);
    if (stars <= 0) {
        return;
    }
    // Hard mode counts as the normal three plus its extra stars, whatever number was reached. With
    // 2 extra the total is 5: a player holding 3 gains 2, and a later normal win with 2 stars
    // gains max(0, 2 − 5) = 0 and leaves the record at 5.
    const int total = hard ? 3 + getMaxStars(index, true) : stars;
    UserData& user = UserData::shared();
    const std::string key = k::user::LevelStars + toStr(index);
    const int previous = user.get<int>(key, 0);
    const int gained = std::max(0, total - previous);
    // Written before the saving change, so the save that adds the stars also records them
    // as counted.
    user.write<int>(key, previous + gained);
    scores.addMoney(currency::kStars, gained, true);
}

} // namespace sw
