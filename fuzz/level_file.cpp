// Arbitrary bytes as a level file and a template wave file: the input up to its first NUL byte
// is the level, the rest the template "ini/maps/my_myfuzz_part.xml" its waves may name. The
// level is loaded in both modes with a recording battle layer, its placed units brought on and
// its dynamic route points followed. Besides not crashing, nothing may hang or stay alive after
// its input.
#include "FuzzSupport.h"
#include "PackCatalogues.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "game/CatalogueDocuments.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "game/gameboard/GameBoard.h"
#include "loadxml/xmlLoader.h"
#include "support/UnitEquipment/GearsBase.h"
#include "support/battle/RecordingBattleHost.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kLevel = "ini/maps/my_mymap0.xml";
const std::string kTemplate = "ini/maps/my_myfuzz_part.xml";

// Placed units the seeds name: a walker that follows routes, a base with lives and a route
// unit whose position the dynamic points follow.
const char* const kUnits[][2] = {
    {"ini/units/walker.xml", R"(<unit name="walker" unittype="other" health="10" velocity="40">
        <events><list name="oncreate"><setproperty property="health" value="5"/></list></events></unit>)"},
    {"ini/units/my_mybase.xml", R"(<unit name="base" unittype="base" health="100">
        <paramcollection><levelhealth value="5"/></paramcollection>
        <events><list name="on_leveldamage"><setproperty property="health" value="90"/></list></events></unit>)"},
    {"ini/units/carrier.xml", R"(<unit name="carrier" unittype="other" health="10" velocity="20">
        <paramcollection><routeunit value="yes"/></paramcollection></unit>)"},
};

void writeText(const std::string& path, const char* text) {
    sw::fuzz::writeFile(path, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

void play(sw::GameMode mode) {
    sw::test::RecordingBattleHost host;
    sw::GameBoard& board = host.getGameBoard();
    board.loadLevel(0, mode);
    for (int frame = 0; frame < 8; ++frame) {
        board.createPreloadedUnits(1.f);
        for (const sw::TripleRoute& route : board.getCreepsRoutes()) {
            for (sw::RoutePoint point : route.main) {
                if (point.isDynamic()) {
                    point.getDynamic();
                }
            }
        }
        // A unit's update may take units off the board.
        const std::vector<sw::Unit::Pointer> units = board.getUnits();
        for (const sw::Unit::Pointer& unit : units) {
            unit->update(0.25f);
        }
    }
    float distance = 0;
    board.checkPointOnRoute(sw::Point(100, 100), 70, sw::UnitLayer::any, &distance);

    // Actions and schedules started by a description would keep its unit alive.
    std::vector<sw::Unit::Pointer> made = board.getUnits();
    for (const auto& pending : board.getPendingUnits()) {
        made.push_back(pending.unit);
    }
    if (board.getBase()) {
        made.push_back(board.getBase());
    }
    board.clear();
    for (const sw::Unit::Pointer& unit : made) {
        unit->clear();
        unit->cleanup();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& scratch = sw::fuzz::scratchDirectory();
    sw::FileUtils::instance().setResourceRoot(scratch);
    sw::FileUtils::instance().setWritablePath(scratch);
    std::filesystem::create_directories(scratch + "ini/units");
    std::filesystem::create_directories(scratch + "ini/maps");
    for (const auto& unit : kUnits) {
        writeText(scratch + unit[0], unit[1]);
    }
    sw::Director::getInstance()->setDesignResolutionSize(1366, 768, sw::ResolutionPolicy::ShowAll);
    sw::fuzz::servePackCatalogues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& scratch = sw::fuzz::scratchDirectory();
    const uint8_t* end = data + size;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const uint8_t* levelEnd = split ? split : end;
    sw::fuzz::writeFile(scratch + kLevel, data, size_t(levelEnd - data));
    const uint8_t* templateStart = split ? split + 1 : end;
    sw::fuzz::writeFile(scratch + kTemplate, templateStart, size_t(end - templateStart));

    play(sw::GameMode::normal);
    play(sw::GameMode::hard);

    sw::AutoreleasePool::instance().drain();
    // The next input comes under the same paths, and must be read again.
    sw::xmlLoader::dropDocuments();
    return 0;
}
