/*
 * Puts a bonus item on the battlefield near a route of the item's layer. The item's numbers come
 * from its database table, read at the level kept in the user's data, and one unit or a group
 * spread around the point is made from them. The route, table and file checks come before the
 * first unit, so a false return means that nothing was placed. Units with a delay are made later
 * by calls queued on the running battle, each holding its own copy of the values.
 */
#include "game/gameboard/GameBoard.h"

#include "GeometryUtils.h"
#include "base/Macros.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/DataBase.h"
#include "game/UnitsInfo.h"
#include "loadxml/xmlLoader.h"
#include "support/UserData.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace sw {

namespace {

const std::string kBonusDirectory = "ini/units/";
constexpr float kBonusRouteDistance = 70;
// The map is drawn in perspective: a circle on the ground is this much flatter than wide.
constexpr float kPerspectiveSquash = 1.5f;
constexpr char kUser_BonusItemLevel_prefix[] = "BonusItemLevel";

// The order is a contract: createBonusUnit picks the effect's setter by position 0 to 3, so a
// change here must be matched there.
const char* const kStatusFields[] = {"velocityrate", "velocitytime", "firerate", "firetime"};

// What one use of an item makes, read from its table at the item's level.
struct BonusItem {
    std::string name;
    unsigned level = 0;
    int count = 0;
    float spread = 0;
    float damage = 0;
    float radius = 0;
    float interval = 0;
    // The status fields the table has, in kStatusFields order.
    std::vector<std::optional<float>> status;
};

void refuse(const std::string& condition, const std::string& elementPath) {
    const DataBase& db = DataBase::shared();
    contentErrorAt(__FILE__, __LINE__, condition.c_str(), db.getFile(), elementPath);
}

// Every table fault is logged with the database file and the place, and refuses the item: a
// missing table, "maxlevel" missing or below 1, a field without the level, a count below 1.
std::optional<BonusItem> readItem(const std::string& name) {
    const DataBase& db = DataBase::shared();
    if (!db.isExist(name)) {
        refuse("bonus item " + name + ": the item has a table", "/" + name);
        return std::nullopt;
    }
    if (!db.isExist(name, "maxlevel", 0)) {
        refuse("bonus item " + name + ": the table has a maxlevel", db.place(name, "maxlevel", 0));
        return std::nullopt;
    }
    const int maxlevel = db.get<int>(name, "maxlevel", 0);
    if (maxlevel < 1) {
        refuse("bonus item " + name + ": maxlevel >= 1", db.place(name, "maxlevel", 0));
        return std::nullopt;
    }
    // Levels count from 0 in the table. With maxlevel 3 a stored 7 reads as 2 and a stored -1 as
    // 0, so the cast to unsigned cannot wrap.
    const int stored = UserData::shared().get<int>(kUser_BonusItemLevel_prefix + name, 0);
    BonusItem item;
    item.name = name;
    item.level = static_cast<unsigned>(std::clamp(stored, 0, maxlevel - 1));

    // The type of the output variable chooses the type read from the table, int for the count and
    // float for the rest. A missing field is logged in here, so callers just give up on false.
    auto field = [&](const char* field, auto& out) {
        if (!db.isExist(name, field, item.level)) {
            refuse("bonus item " + name + ": the table has the field at the item's level",
                   db.place(name, field, item.level));
            return false;
        }
        out = db.get<std::decay_t<decltype(out)>>(name, field, item.level);
        return true;
    };
    // The chain stops at the first missing field, so one faulty table logs one field and not five.
    if (!field("count", item.count) || !field("radiusforcreate", item.spread) ||
        !field("damage", item.damage) || !field("radius", item.radius) || !field("interval", item.interval)) {
        return std::nullopt;
    }
    if (item.count < 1) {
        refuse("bonus item " + name + ": count >= 1", db.place(name, "count", item.level));
        return std::nullopt;
    }
    // A status the table lacks altogether is allowed and leaves an empty slot, which keeps the
    // later ones at their kStatusFields positions. A status that exists but not at this level
    // refuses the item.
    for (const char* status : kStatusFields) {
        if (!db.isExist(name, status)) {
            item.status.emplace_back();
            continue;
        }
        float value = 0;
        if (!field(status, value)) {
            return std::nullopt;
        }
        item.status.emplace_back(value);
    }
    return item;
}

std::string unitFile(const std::string& name) {
    return "my_my" + name + ".xml";
}

// The unit runs "oncreate" inside addUnit, before the item's values reach it; its machine acts
// on them later.
void createBonusUnit(GameBoard& board, const BonusItem& item, const Point& point) {
    const Unit::Pointer unit = Unit::create(kBonusDirectory, unitFile(item.name));
    if (!unit) {
        contentErrorAt(__FILE__, __LINE__, "the bonus item's unit file can be read",
                       kBonusDirectory + unitFile(item.name), "");
        return;
    }
    unit->setPosition(point);
    board.addUnit(*unit);

    kxEffect& effect = unit->getEffect();
    effect.setDamage(item.damage);
    // An empty slot skips its setter, so the effect keeps the value it already had.
    auto apply = [&](std::size_t field, void (*set)(kxEffect&, float)) {
        if (item.status[field]) {
            set(effect, *item.status[field]);
        }
    };
    apply(0, [](kxEffect& e, float value) { e.setVelocityRate(value); });
    apply(1, [](kxEffect& e, float value) { e.setVelocityTime(value); });
    apply(2, [](kxEffect& e, float value) { e.setFireRate(value); });
    apply(3, [](kxEffect& e, float value) { e.setFireTime(value); });
    // The ice values do not come from the table: damage 15 gives an ice rate of 30, and the time
    // is the same for every item.
    effect.setIceRate(2 * item.damage);
    effect.setIceTime(0.5f);
    unit->setRadius(item.radius);
}

} // namespace

// True means the item was accepted; some of its units may still be waiting for their delay.
bool GameBoard::createBonusItem(const Point& position, const std::string& name) {
    const UnitLayer layer = kxUnitInfo::shared().info(name).layer;
    if (!checkPointOnRoute(position, kBonusRouteDistance, layer)) {
        return false;
    }
    const std::optional<BonusItem> item = readItem(name);
    if (!item) {
        return false;
    }
    const std::string path = kBonusDirectory + unitFile(name);
    if (!isFileExist(path)) {
        contentErrorAt(__FILE__, __LINE__, "the bonus item's unit file exists", path, "");
        return false;
    }

    // Set before any Unit::create below, so the macro has this level's spread by the time the
    // unit's file is read.
    xmlLoader::macros::set(name + "_radiusforcreate", toStr(item->spread));

    // A count of 1 keeps the single zero offset and stands on the point itself. From 2 up the list
    // is filled around a random whole degree from 0 to 359, and the loop below relies on it
    // holding one offset per unit.
    std::vector<Point> offsets(1, Point());
    if (item->count >= 2) {
        const float start = static_cast<float>(lrand48() % 360);
        computePointsByRadius(offsets, item->spread, item->count, start);
    }

    BattleHost* battle = BattleHost::current();
    for (int i = 0; i < item->count; ++i) {
        Point point = offsets[static_cast<std::size_t>(i)];
        // Only the offset is flattened, so this precedes adding the position. At position (100,
        // 200) an offset of (0, 60) becomes (0, 40) and the unit stands at (100, 240).
        point.y /= kPerspectiveSquash;
        point = point + position;
        // With an interval of 0.5 three units come at 0, 0.5 and 1 second; with 0 all of them are
        // made within this call.
        const float delay = static_cast<float>(i) * item->interval;
        if (delay <= 0) {
            createBonusUnit(*this, *item, point);
        } else if (battle) {
            // The battle drops its delayed calls when it ends, and the board lives as long.
            battle->runDelayed(delay,
                               [this, unitItem = *item, point] { createBonusUnit(*this, unitItem, point); });
        }
    }
    return true;
}

} // namespace sw
