/*
 * Plays the whole game for three seconds on a prepared save and compares what is stored
 * afterwards. The test writes gear records and a tower list, launches the game on that directory,
 * steps 180 frames with a controlled clock and shuts it down. It then extracts the saved document
 * with the sw-pack tool and parses it, so the result is checked from the file and not from the
 * game's memory.
 */
#include "GameApp.h"
#include "GameReset.h"
#include "UserData.h"
#include "core/Director.h"
#include "support/GameOnPackTest.h"
#include "support/LogCapture.h"
#include "support/PackTest.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/UnitEquipment.h"
#include "system/Clock.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>

namespace sw::test {

namespace {

// The wall clock's value at launch. The running timers in the seeded records start at the same
// moment, so their time left depends only on the frames stepped.
constexpr int64_t kStart = 1'700'000'000;

// Completes a record: the callers give the first eight fields, and this adds the ninth and the
// closing brace.
std::string record(const std::string& fields) {
    return fields + " 0}";
}

// The game on the pack the build made, started on a writable directory seeded with gears,
// run for three seconds of frames and closed; the store is then read back with sw-pack.
class HeadlessRunTest : public GameOnPackTest {};

TEST_F(HeadlessRunTest, GearsSeededInTheStoreEndTheirTimersAndAreSavedAsExpected) {
    {
        // The seeding store lives only in this block, so it is gone before the user data is reset
        // and the game opens the file for itself.
        kxUserData seed;
        seed.write(kUser_InventoryGear_data,
                   record("1 power 3 0 none 0 0 0") + record("2 power 3 0 none 0 0 0") +
                       record("3 rate 2 1 none 1 1 " + std::to_string(kStart)) +
                       record("4 radius 5 1 none 3600 3600 " + std::to_string(kStart)) +
                       record("5 crit 1 0 gun 0 0 0") +
                       record("6 critvalue 2 2 gun 1 1 " + std::to_string(kStart)));
        seed.write(kUser_InventoryGear_lastid, 6);
        seed.write("attachedgearsgun", "5,6");
        seed.save();
    }
    __userdata::reset();
    setWallClockFixed(kStart);

    // Capturing starts after the seeding, so the log check below covers only the game's own run.
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(launch());
    for (int frame = 1; frame <= 180; ++frame) {
        // Integer division moves the clock once every 60 frames: frame 59 is still at the start,
        // frame 60 is one second later and frame 180 three.
        setWallClockFixed(kStart + frame / 60);
        step();
    }
    // The game is taken down completely before the file is read, so the file holds what a normal
    // exit leaves behind.
    director()->reset();
    _app.reset();
    resetGame();
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("gears"), std::string::npos) << line;
    }

    const std::string out = _writable.path() + "savedata.xml";
    const RunResult extracted =
        run(std::string(SW_BINARY_DIR) + "/tools/sw-pack/sw-pack extract '" + _writable.path() +
            kUserDataFile + "' " + kUserDataDocument + " > '" + out + "'");
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(out.c_str()));
    std::map<std::string, std::string> entries;
    for (pugi::xml_node entry : document.child("root").children()) {
        entries[entry.name()] = entry.attribute("value").value();
    }
    std::map<int, std::string> gears;
    std::vector<std::string> records;
    split(records, entries[kUser_InventoryGear_data], '}');
    for (const std::string& text : records) {
        GearPointer gear = GearItem::create(0);
        // An empty text would fail here, so this also shows that the brace after the last record
        // does not produce an extra piece.
        ASSERT_TRUE(gear->deserialize(text)) << text;
        gears[gear->getID()] = gear->getName() + " " + std::to_string(gear->getLevel()) + " " +
                               std::to_string(gear->getState()) + " " +
                               (gear->isEquipped() ? gear->getHolder() : "-");
    }
    // The one-second upgrade (3) and take-off (6) have ended, while the one-hour upgrade (4) still
    // runs. Gears 1 and 2 are equal and would share a stack, yet they stay separate records.
    EXPECT_EQ(gears, (std::map<int, std::string>{{1, "power 3 0 -"},
                                                 {2, "power 3 0 -"},
                                                 {3, "rate 2 0 -"},
                                                 {4, "radius 5 1 -"},
                                                 {5, "crit 1 0 gun"},
                                                 {6, "critvalue 2 0 -"}}));
    EXPECT_EQ(entries["attachedgearsgun"], "5");
    EXPECT_EQ(entries[kUser_InventoryGear_lastid], "6");
    // The capacity was not seeded, so the game itself stored the default.
    EXPECT_EQ(entries[kUser_InventoryGear_capacity], "20");
}

} // namespace

} // namespace sw::test
