#include "GameReset.h"
#include "GeometryUtils.h"
#include "ImageManager.h"
#include "game/DataBase.h"
#include "game/HeadlessBattle.h"
#include "game/WaveGenerator.h"
#include "loadxml/xmlLoader.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "support/EngineTest.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"
#include "support/PackTest.h"
#include "support/TempDir.h"
#include "support/UserData.h"
#include "support/battle/ScratchBattleTest.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// One earth route along y = 100 from x 0 to 600, and one sea route along y = 500.
const char* const kLevel = R"(<level><routes>
  <r name="0" type="earth"><main><p x="0" y="100"/><p x="600" y="100"/></main></r>
  <r name="1" type="sea"><main><p x="0" y="500"/><p x="600" y="500"/></main></r>
</routes></level>)";

// A battle on a resource root of the test's own, with a bonus item whose table and unit file
// each test writes. Tables are read from a database file of the test's own; unit descriptions
// and the unit catalogue are cached per process, so every item gets a name of its own.
class BonusItem : public ScratchBattleTest {
protected:
    void SetUp() override {
        ScratchBattleTest::SetUp();
        write("ini/maps/my_mymap0.xml", kLevel);
        // The game's own tables are read once on first use; each item loads a file of its own.
        write("ini/my_mydatabase.xml", "<database/>");
        write("ini/my_mytowers.xml", "<towers/>");
        // The health bar's picture.
        writePng(_root.path(), "images/my_mysquare.png", 1, 1);
        _host = std::make_unique<RecordingBattleHost>();
        _host->getGameBoard().loadLevel(0, GameMode::normal);
        _log.clear();
    }

    // A new item: its table (the fields as "<field>values</field>" text) in a database file of
    // its own, and a unit file of the layer whose "oncreate" sets the radius to 999 and whose
    // own status block has fire rate 7. Returns the item's name.
    std::string item(const std::string& fields, const std::string& layer = "any") {
        const std::string name = "bonusitem_t" + std::to_string(_items++);
        const std::string database = "ini/database" + std::to_string(_items) + ".xml";
        write(database, "<database><" + name + ">" + fields + "</" + name + "></database>");
        DataBase::shared().load(database);
        _database = database;
        write("ini/units/my_my" + name + ".xml",
              "<unit name=\"" + name + "\" unittype=\"desant\" unitlayer=\"" + layer +
                  "\" radius=\"5\"><effects><positive damage=\"1\" fireRate=\"7\"/></effects>"
                  "<events><list name=\"oncreate\"><setproperty property=\"radius\" value=\"999\"/>"
                  "</list></events></unit>");
        return name;
    }

    GameBoard& board() { return _host->getGameBoard(); }

    std::string _database;
    static inline int _items = 0;
};

const char* const kThreeDrops = "<maxlevel>1</maxlevel><count>3</count><radiusforcreate>60</radiusforcreate>"
                                "<damage>10</damage><radius>30</radius><interval>0.5</interval>";

// The first unit comes at once, the others through the battle's delayed calls after 0.5 s and
// 1 s, on a circle of the spread squashed by 1.5, evenly spaced; the unit file sees the spread
// as a macro.
TEST_F(BonusItem, CountThreeWithIntervalHalfASecond) {
    const std::string name = item(kThreeDrops);
    const Point drop(300, 100);
    ASSERT_TRUE(board().createBonusItem(drop, name));
    EXPECT_EQ(board().getUnits().size(), 1u);
    ASSERT_EQ(_host->delayed.size(), 2u);
    EXPECT_FLOAT_EQ(_host->delayed[0].first, 0.5f);
    EXPECT_FLOAT_EQ(_host->delayed[1].first, 1.0f);
    EXPECT_EQ(xmlLoader::macros::get(name + "_radiusforcreate"), "60");

    for (auto& [delay, call] : _host->delayed) {
        call();
    }
    const std::vector<Unit::Pointer>& units = board().getUnits();
    ASSERT_EQ(units.size(), 3u);
    std::vector<float> angles;
    for (const Unit::Pointer& unit : units) {
        EXPECT_EQ(unit->getName(), name);
        const Point offset = unit->getPosition() - drop;
        const Point unsquashed(offset.x, offset.y * 1.5f);
        EXPECT_NEAR(std::hypot(unsquashed.x, unsquashed.y), 60.f, 1e-3f);
        angles.push_back(std::atan2(unsquashed.y, unsquashed.x) * 180.f / float(M_PI));
    }
    for (std::size_t i = 1; i < angles.size(); ++i) {
        const float apart = std::fmod(angles[i] - angles[i - 1] + 720.f, 360.f);
        EXPECT_NEAR(apart, 120.f, 1e-2f);
    }
}

// A single unit stands on the point itself.
TEST_F(BonusItem, CountOneStandsOnThePoint) {
    const std::string name =
        item("<maxlevel>1</maxlevel><count>1</count><radiusforcreate>60</radiusforcreate>"
             "<damage>10</damage><radius>30</radius><interval>0.5</interval>");
    ASSERT_TRUE(board().createBonusItem(Point(300, 130), name));
    ASSERT_EQ(board().getUnits().size(), 1u);
    EXPECT_EQ(board().getUnits()[0]->getPosition(), Point(300, 130));
    EXPECT_TRUE(_host->delayed.empty());
}

// The stored level is held to [0, maxlevel − 1]; the damage column tells which level was read.
TEST_F(BonusItem, LevelIsClampedToTheTable) {
    struct Case {
        int stored;
        float damage;
    };
    for (const Case& c : {Case{7, 30}, Case{2, 30}, Case{1, 20}, Case{0, 10}, Case{-2, 10}}) {
        const std::string name =
            item("<maxlevel>3</maxlevel><count>1 1 1</count><radiusforcreate>0 0 0</radiusforcreate>"
                 "<damage>10 20 30</damage><radius>30 30 30</radius><interval>0 0 0</interval>");
        UserData::shared().write("BonusItemLevel" + name, c.stored);
        const std::size_t before = board().getUnits().size();
        ASSERT_TRUE(board().createBonusItem(Point(100, 100), name)) << c.stored;
        ASSERT_EQ(board().getUnits().size(), before + 1) << c.stored;
        EXPECT_FLOAT_EQ(board().getUnits().back()->getEffect().getDamage(), c.damage) << c.stored;
    }
    EXPECT_TRUE(contentErrors().empty());
}

// Within 70 of a route of the item's layer, or of any route for layer any; otherwise refused
// with nothing made or scheduled.
TEST_F(BonusItem, RefusedAwayFromTheRoutesOfItsLayer) {
    struct Case {
        const char* layer;
        Point point;
        bool created;
    };
    const Case cases[] = {
        {"earth", Point(300, 160), true},  {"earth", Point(300, 180), false},
        {"earth", Point(300, 500), false}, {"sea", Point(300, 500), true},
        {"sea", Point(300, 100), false},   {"any", Point(300, 500), true},
        {"any", Point(300, 100), true},    {"any", Point(300, 300), false},
        {"earth", Point(700, 100), false},
    };
    for (const Case& c : cases) {
        const std::string name = item(kThreeDrops, c.layer);
        const std::size_t before = board().getUnits().size();
        const std::size_t delayed = _host->delayed.size();
        const std::string what =
            std::string(c.layer) + " at " + std::to_string(c.point.x) + "x" + std::to_string(c.point.y);
        EXPECT_EQ(board().createBonusItem(c.point, name), c.created) << what;
        EXPECT_EQ(board().getUnits().size(), before + (c.created ? 1 : 0)) << what;
        EXPECT_EQ(_host->delayed.size(), delayed + (c.created ? 2 : 0)) << what;
    }
}

// A table the item cannot be read from is logged, naming the database file and the table,
// and the item is refused: nothing is made or scheduled, so the player keeps it.
TEST_F(BonusItem, TableFaultsRefuseTheItem) {
    struct Case {
        const char* what;
        std::string fields;
        int stored;
    };
    const std::string rest = "<radiusforcreate>60 60</radiusforcreate><damage>10 10</damage>"
                             "<radius>30 30</radius><interval>0.5 0.5</interval>";
    const Case cases[] = {
        {"no maxlevel", "<count>3 3</count>" + rest, 0},
        {"maxlevel 0", "<maxlevel>0</maxlevel><count>3 3</count>" + rest, 0},
        {"maxlevel negative", "<maxlevel>-1</maxlevel><count>3 3</count>" + rest, 5},
        {"no count", "<maxlevel>2</maxlevel>" + rest, 0},
        {"count 0", "<maxlevel>2</maxlevel><count>0 0</count>" + rest, 0},
        {"count negative", "<maxlevel>2</maxlevel><count>-2 -2</count>" + rest, 1},
        {"damage short of the level",
         "<maxlevel>2</maxlevel><count>3 3</count><radiusforcreate>60 60</radiusforcreate>"
         "<damage>10</damage><radius>30 30</radius><interval>0.5 0.5</interval>",
         1},
        {"no radius",
         "<maxlevel>2</maxlevel><count>3 3</count><radiusforcreate>60 60</radiusforcreate>"
         "<damage>10 10</damage><interval>0.5 0.5</interval>",
         0},
        {"fire rate short of the level",
         "<maxlevel>2</maxlevel><count>3 3</count><firerate>4</firerate>" + rest, 1},
    };
    for (const Case& c : cases) {
        const std::string name = item(c.fields);
        UserData::shared().write("BonusItemLevel" + name, c.stored);
        _log.clear();
        EXPECT_FALSE(board().createBonusItem(Point(300, 100), name)) << c.what;
        EXPECT_TRUE(board().getUnits().empty()) << c.what;
        EXPECT_TRUE(_host->delayed.empty()) << c.what;
        const std::vector<std::string> errors = contentErrors();
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(_database), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(name), std::string::npos) << c.what << ": " << errors[0];
    }

    // No table at all.
    const std::string name = item(kThreeDrops);
    DataBase::shared().load(_database);
    _log.clear();
    EXPECT_FALSE(board().createBonusItem(Point(300, 100), "bonusitem_none"));
    // The unit catalogue reports the unit first; the board reports the table.
    ASSERT_EQ(contentErrors().size(), 2u);
    EXPECT_NE(contentErrors()[1].find(_database), std::string::npos) << contentErrors()[1];
    EXPECT_NE(contentErrors()[1].find("bonusitem_none"), std::string::npos) << contentErrors()[1];
    // A unit file that is missing refuses the item too.
    write(_database,
          "<database><bonusitem_nofile>" + std::string(kThreeDrops) + "</bonusitem_nofile></database>");
    DataBase::shared().load(_database);
    _log.clear();
    EXPECT_FALSE(board().createBonusItem(Point(300, 100), "bonusitem_nofile"));
    EXPECT_EQ(contentErrors().size(), 2u) << "the catalogue's and the board's";
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_TRUE(_host->delayed.empty());
}

// The item's values reach the unit after addUnit ("oncreate" set the radius to 999 first):
// damage, the status fields the table has (the others stay as the file gives them), ice rate
// twice the damage for half a second, the radius.
TEST_F(BonusItem, ValuesAreAppliedAfterAddUnit) {
    const std::string slow =
        item("<maxlevel>2</maxlevel><count>1 1</count><radiusforcreate>0 0</radiusforcreate>"
             "<damage>10 14</damage><radius>90 95</radius><interval>0 0</interval>"
             "<velocityrate>0.4 0.35</velocityrate><velocitytime>3 3.5</velocitytime>");
    UserData::shared().write("BonusItemLevel" + slow, 1);
    ASSERT_TRUE(board().createBonusItem(Point(300, 100), slow));
    ASSERT_EQ(board().getUnits().size(), 1u);
    const Unit& frost = *board().getUnits().back();
    EXPECT_FLOAT_EQ(frost.getRadius(), 95);
    EXPECT_FLOAT_EQ(frost.getEffect().getDamage(), 14);
    EXPECT_FLOAT_EQ(frost.getEffect().getVelocityRate(), 0.35f);
    EXPECT_FLOAT_EQ(frost.getEffect().getVelocityTime(), 3.5f);
    EXPECT_FLOAT_EQ(frost.getEffect().getFireRate(), 7);
    EXPECT_FLOAT_EQ(frost.getEffect().getIceRate(), 28);
    EXPECT_FLOAT_EQ(frost.getEffect().getIceTime(), 0.5f);

    const std::string fire = item("<maxlevel>1</maxlevel><count>1</count><radiusforcreate>0</radiusforcreate>"
                                  "<damage>40</damage><radius>70</radius><interval>0</interval>"
                                  "<firerate>6</firerate><firetime>4</firetime>");
    ASSERT_TRUE(board().createBonusItem(Point(300, 100), fire));
    const Unit& bomb = *board().getUnits().back();
    EXPECT_FLOAT_EQ(bomb.getRadius(), 70);
    EXPECT_FLOAT_EQ(bomb.getEffect().getFireRate(), 6);
    EXPECT_FLOAT_EQ(bomb.getEffect().getFireTime(), 4);
    EXPECT_FLOAT_EQ(bomb.getEffect().getIceRate(), 80);
    EXPECT_TRUE(contentErrors().empty());
}

// The pack's items on the pack's first level, through the headless battle: each is dropped on
// the first creep that walks in and hurts it, then ends itself and leaves the board.
class BonusPack : public PackTest {
protected:
    void resetProcess() override { resetGame(); }
    void SetUp() override {
        PackTest::SetUp();
        pugi::xml_document title;
        ASSERT_TRUE(title.load_file((builtPack() + "ini/titlescene/my_mylayer_short.xml").c_str()));
        for (const pugi::xml_node& atlas : title.document_element().child("resources").child("atlases")) {
            ImageManager::shared().load_plist(atlas.attribute("path").as_string(),
                                              atlas.attribute("name").as_string());
        }
        seedRandomness(11);
        // Documents and tables outlive a test: those of the other suite's roots go.
        xmlLoader::dropDocuments();
        DataBase::shared().load(kDataBaseFile);
    }
};

TEST_F(BonusPack, EachItemHurtsACreepAndEndsItself) {
    for (const char* name : {"bonusitem_lighting", "bonusitem_dynamit", "bonusitem_landmine",
                             "bonusitem_firerain", "bonusitem_firebomb", "bonusitem_icebomb"}) {
        HeadlessBattle battle;
        battle.openLevel(0, GameMode::normal);
        GameBoard& board = battle.getGameBoard();
        Unit::Pointer creep;
        for (int frame = 0; frame < 2400 && !creep; ++frame) {
            battle.callWave();
            step(1, 0.25f);
            for (const Unit::Pointer& unit : board.getUnits()) {
                // Well inside the map, so the whole blast lands on the board.
                if (unit->getType() == UnitType::creep && unit->getPosition().x > 200 &&
                    board.checkPointOnRoute(unit->getPosition(), 40, UnitLayer::earth)) {
                    creep = unit;
                }
            }
        }
        ASSERT_TRUE(creep) << name;
        // The creep stands still, so the test is about the item and not about aiming it.
        creep->stop();
        const float health = creep->getCurrentHealth();
        ASSERT_TRUE(board.createBonusItem(creep->getPosition(), name)) << name;
        auto left = [&] {
            int count = 0;
            for (const Unit::Pointer& unit : board.getUnits()) {
                count += unit->getName() == name ? 1 : 0;
            }
            return count;
        };
        // The fire rain falls on a ring around the spot: the creep stands under its first drop.
        if (std::string(name) == "bonusitem_firerain") {
            for (const Unit::Pointer& unit : board.getUnits()) {
                if (unit->getName() == name) {
                    creep->setPosition(unit->getPosition());
                    break;
                }
            }
        }
        bool hurt = false;
        for (int frame = 0; frame < 40 && !hurt; ++frame) {
            step(1, 0.25f);
            hurt = creep->getCurrentHealth() < health;
        }
        EXPECT_TRUE(hurt) << name;
        // Within a few seconds of the hit every unit of the item has left the board (the mines
        // all lie within reach of the creep at their centre).
        for (int frame = 0; frame < 40 && left() > 0; ++frame) {
            step(1, 0.25f);
        }
        EXPECT_EQ(left(), 0) << name;
        for (const std::string& line : _log.lines()) {
            EXPECT_EQ(line.find("E/content"), std::string::npos) << name << ": " << line;
        }
        board.clear();
    }
}

} // namespace
} // namespace sw::test
