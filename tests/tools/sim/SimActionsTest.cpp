// The hero and item actions on the pack's level 2, whose hero stands at its post by the road:
// what is accepted, what is refused and why, and that accepted actions change the battle.
#include "sw-sim/SimActions.h"
#include "GameReset.h"
#include "ImageManager.h"
#include "game/DataBase.h"
#include "game/HeadlessBattle.h"
#include "game/unit/Hero.h"
#include "loadxml/xmlLoader.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "support/LogCapture.h"
#include "support/PackTest.h"
#include "support/UserData.h"
#include "sw-sim/SimBattle.h"
#include "sw-sim/SimReport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sw::sim {
namespace {

// On the middle of an earth segment (640, 290)–(681, 369).
constexpr const char* kOnRoad = "x=660 y=330";
// On the sky route's segment (300, 640)–(378, 625), far from the road.
constexpr const char* kUnderFlyers = "x=339 y=632";

// The point of "from (x, y)" in an accepted hero move.
std::optional<Point> movedFrom(const std::string& result) {
    float x = 0;
    float y = 0;
    if (std::sscanf(result.c_str(), "sent the hero from (%f, %f)", &x, &y) != 2) {
        return std::nullopt;
    }
    return Point(x, y);
}

int countTrace(const SimReport& report, const std::string& text) {
    int count = 0;
    for (const std::string& line : report.trace) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(SimActions, HeroMovesAndItemDropsOnLevel2AreAcceptedOrRefusedAsThePlayerWouldSeeThem) {
    const std::string on = kOnRoad;
    const Script script = readScript("0 hero x=700 y=100\n"
                                     "0 hero " +
                                     on +
                                     "\n"
                                     "8 hero x=1000 y=590\n"
                                     "2 item name=bonusitem_lighting " +
                                     on +
                                     "\n"
                                     "3 item name=bonusitem_lighting " +
                                     on +
                                     "\n"
                                     "21.9 item name=bonusitem_lighting " +
                                     on +
                                     "\n"
                                     "22 item name=bonusitem_lighting " +
                                     on +
                                     "\n"
                                     "3 item name=bonusitem_dynamit " +
                                     on +
                                     "\n"
                                     "4 item name=bonusitem_landmine " +
                                     kUnderFlyers +
                                     "\n"
                                     "4 item name=bonusitem_firebomb " +
                                     kUnderFlyers +
                                     "\n"
                                     "5 item name=bonusitem_icebomb x=700 y=100\n");
    ASSERT_TRUE(script.ok()) << script.errors.front().message;
    SimOptions options;
    options.level = 2;
    options.seed = 7;
    options.autocall = true;
    options.trace = true;
    options.maxTime = 40;
    SimReport report;
    std::string error;
    test::LogCapture log;
    ASSERT_TRUE(playBattle(options, script, report, error)) << error;
    ASSERT_EQ(report.actions.size(), 11u);
    for (const ActionRecord& action : report.actions) {
        EXPECT_TRUE(action.done) << action.text;
    }
    auto result = [&](std::size_t line) { return report.actions[line - 1].result; };

    EXPECT_EQ(result(1), "refused: no path from (999.066, 598.728) to (700.000, 100.000) along the routes");
    EXPECT_EQ(result(2).rfind("sent the hero from (999.066, 598.728) to (660.000, 330.000) over ", 0), 0u)
        << result(2);
    // Eight seconds later the hero stands where it was sent (the mover's jitter aside).
    const std::optional<Point> arrived = movedFrom(result(3));
    ASSERT_TRUE(arrived) << result(3);
    EXPECT_LT(arrived->distance(Point(660, 330)), 5.f) << arrived->x << ", " << arrived->y;

    EXPECT_EQ(result(4),
              "dropped bonusitem_lighting at (660.000, 330.000), stored level 0, cooldown 20.000 s");
    EXPECT_EQ(result(5), "refused: cooling down (ready at 22.000, 19.000 s left)");
    EXPECT_EQ(result(6), "refused: cooling down (ready at 22.000, 0.100 s left)");
    EXPECT_EQ(result(7), result(4)) << "the cooldown is over";
    EXPECT_EQ(result(8), "dropped bonusitem_dynamit at (660.000, 330.000), stored level 0, cooldown 25.000 s")
        << "each item has a cooldown of its own";
    // The land mine lies on the road; the fire bomb falls anywhere near a route.
    EXPECT_EQ(result(9), "refused: off route ((339.000, 632.000) is farther than 70 from every earth route)");
    EXPECT_EQ(result(10).rfind("dropped bonusitem_firebomb at (339.000, 632.000)", 0), 0u) << result(10);
    EXPECT_EQ(result(11), "refused: off route ((700.000, 100.000) is farther than 70 from every route)");

    // Two lightnings and one dynamite struck where they were dropped; the refused ones made
    // nothing.
    EXPECT_EQ(countTrace(report, "killed desant bonusitem_lighting at (660.000, 330.000)"), 2);
    EXPECT_EQ(countTrace(report, "killed desant bonusitem_dynamit at (660.000, 330.000)"), 1);
    EXPECT_EQ(countTrace(report, "bonusitem_landmine"), 1) << "only the refusal's trace line";

    const std::string json = formatJson(report);
    EXPECT_NE(
        json.find("{\"line\":2,\"action\":\"hero x=660 y=330\",\"at\":0.000,\"result\":\"sent the hero"),
        std::string::npos)
        << json;
    EXPECT_NE(formatText(report).find("action line 5 item name=bonusitem_lighting x=660 y=330: at 3.000: "
                                      "refused: cooling down"),
              std::string::npos);
    EXPECT_FALSE(log.contains("E/content"));
}

// The same battle with and without a hero move differs: the move is played, not only
// reported.
TEST(SimActions, AnAcceptedHeroMoveChangesTheBattle) {
    SimOptions options;
    options.level = 2;
    options.seed = 7;
    options.autocall = true;
    options.maxTime = 30;
    std::string error;
    SimReport still;
    ASSERT_TRUE(playBattle(options, Script(), still, error)) << error;
    SimReport sent;
    ASSERT_TRUE(playBattle(options, readScript(std::string("0 hero ") + kOnRoad + "\n"), sent, error))
        << error;
    SimReport refused;
    ASSERT_TRUE(playBattle(options, readScript("0 hero x=700 y=100\n"), refused, error)) << error;
    EXPECT_NE(sent.hash, still.hash);
    EXPECT_EQ(refused.hash, still.hash) << "a refused move changes nothing";
}

// The pack's level 2 opened as the simulator opens it, for what a script cannot reach: a dead
// hero, and the stored item levels.
class SimActionsOnThePack : public test::PackTest {
protected:
    void resetProcess() override { resetGame(); }
    void SetUp() override {
        PackTest::SetUp();
        pugi::xml_document title;
        ASSERT_TRUE(title.load_file((test::builtPack() + "ini/titlescene/my_mylayer_short.xml").c_str()));
        for (const pugi::xml_node& atlas : title.document_element().child("resources").child("atlases")) {
            ImageManager::shared().load_plist(atlas.attribute("path").as_string(),
                                              atlas.attribute("name").as_string());
        }
        xmlLoader::dropDocuments();
        DataBase::shared().load(kDataBaseFile);
    }
};

TEST_F(SimActionsOnThePack, ADeadHeroIsNotSentAnywhere) {
    HeadlessBattle battle;
    battle.openLevel(2, GameMode::normal);
    GameBoard& board = battle.getGameBoard();
    EXPECT_EQ(sendHero(nullptr, Point(660, 330)), "refused: no hero on this level");
    auto* hero = dynamic_cast<Hero*>(board.getHero());
    ASSERT_TRUE(hero);
    const Point base = hero->getBasePosition();
    // Units live once the first wave is called.
    for (int frame = 0; frame < 8 && !board.isGameStarted(); ++frame) {
        battle.callWave();
        step(1, 0.25f);
    }
    ASSERT_TRUE(board.isGameStarted());

    hero->setCurrentHealth(0);
    step(1, 0.25f);
    ASSERT_EQ(hero->getCurrentStateId(), MachineUnit::state_death);
    EXPECT_EQ(sendHero(hero, Point(660, 330)), "refused: the hero is dead");
    EXPECT_EQ(hero->getBasePosition(), base);

    // Revived, it follows taps again.
    step(int(hero->getDeathDuration() / 0.25f) + 4, 0.25f);
    ASSERT_NE(hero->getCurrentStateId(), MachineUnit::state_death);
    EXPECT_EQ(sendHero(hero, Point(660, 330)).rfind("sent the hero from ", 0), 0u);
    EXPECT_EQ(hero->getBasePosition(), Point(660, 330));
    board.clear();
}

// The skills box takes the table's value at the stored level as it stands, not clamped as the
// board clamps the level it drops the item at: beyond the table there is no cooldown.
TEST_F(SimActionsOnThePack, AnItemsCooldownIsItsTableAtTheStoredLevel) {
    struct Case {
        const char* item;
        std::optional<int> stored;
        std::optional<float> cooldown;
    };
    const Case cases[] = {
        // Never stored: level 0.
        {"bonusitem_firerain", std::nullopt, 35.f},
        {"bonusitem_lighting", 0, 20.f},
        {"bonusitem_lighting", 1, 18.f},
        {"bonusitem_lighting", 3, 14.f},
        {"bonusitem_lighting", 4, std::nullopt},
        {"bonusitem_lighting", -1, std::nullopt},
        {"bonusitem_dynamit", 2, 20.f},
        {"bonusitem_landmine", 3, 21.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + (c.stored ? std::to_string(*c.stored) : "none"));
        if (c.stored) {
            UserData::shared().write(std::string("BonusItemLevel") + c.item, *c.stored);
        }
        EXPECT_EQ(storedItemLevel(c.item), c.stored.value_or(0));
        EXPECT_EQ(itemCooldown(c.item), c.cooldown);
    }
}

} // namespace
} // namespace sw::sim
