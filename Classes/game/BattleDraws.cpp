/*
 * Makes the random choices of a battle: its music, the kill counts that drop chests and the award
 * in each chest. The draws share one lrand48 sequence, so adding, removing or reordering one
 * changes the results of those after it. The probabilities read from the file are the input of
 * drawChestAward, whose answer is a position in that same list.
 */
#include "game/BattleDraws.h"

#include "ResourceNames.h"
#include "base/Log.h"
#include "common.h"
#include "loadxml/Crypto.h"
#include "support/support.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

namespace sw {

const char* const kChestAwardsFile = "ini/my_mychest.xml";

const std::string& drawBattleMusic() {
    return lrand48() % 2 == 1 ? kMusicGameBattle1 : kMusicGameBattle2;
}

std::vector<int> drawChestThresholds(unsigned unitsOnLevel) {
    const long count = lrand48() % 2 + 1;
    // With 40 units the range is 10 to 30. A first value of 15 lies a quarter of the way up, so
    // the next is drawn from 15 to 30; a first value of 24 lies at 0.7, so the next comes from 10
    // to 24.
    long lo = static_cast<long>(unitsOnLevel / 4);
    // The 64-bit factor keeps the product from overflowing for large unit counts.
    long hi = static_cast<long>(unitsOnLevel * 3ull / 4);
    std::vector<int> thresholds;
    for (long k = 0; k < count; ++k) {
        // The upper bound never falls below the lower one, so the divisor is at least 1.
        const long value = lo + lrand48() % (hi - lo + 1);
        // A range of one value stays as it is either way.
        if (hi > lo && static_cast<double>(value - lo) / static_cast<double>(hi - lo) < 0.5) {
            lo = value;
        } else {
            hi = value;
        }
        thresholds.push_back(static_cast<int>(value));
    }
    // The second value can be smaller than the first, and the two can be equal; both are kept.
    std::sort(thresholds.begin(), thresholds.end());
    return thresholds;
}

int drawChestAward(const std::vector<float>& probabilities) {
    double total = 0;
    bool any = false;
    for (float probability : probabilities) {
        if (probability > 0) {
            total += probability;
            any = true;
        }
    }
    // Without this exit the loop below would have no award to settle on, and the division would be
    // by zero.
    if (!any) {
        return -1;
    }
    const long count = static_cast<long>(probabilities.size());
    for (;;) {
        const long index = lrand48() % count;
        const float probability = probabilities[static_cast<std::size_t>(index)];
        // For the probabilities 1 and 3 the total is 4: the first index is kept with chance 0.25
        // and the second with 0.75, so the second comes out three times as often.
        if (isRandomBool(static_cast<float>(probability / total))) {
            return static_cast<int>(index);
        }
    }
}

std::vector<float> readChestAwardProbabilities(const std::string& path) {
    std::vector<float> probabilities;
    if (!isFileExist(path)) {
        log("BattleDraws: [%s] is missing; chests hold no award", path.c_str());
        return probabilities;
    }
    const auto document = loadDoc("", path);
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    const pugi::xml_node awards = root ? root.child("awards") : pugi::xml_node();
    for (pugi::xml_node award = awards.first_child(); award; award = award.next_sibling()) {
        // Comments and text between the awards are skipped, so positions count elements only.
        if (award.type() == pugi::node_element) {
            probabilities.push_back(award.attribute("probability").as_float(0));
        }
    }
    if (probabilities.empty()) {
        log("BattleDraws: [%s] lists no awards under its root's \"awards\"; chests hold no award",
            path.c_str());
    }
    return probabilities;
}

} // namespace sw
