/*
 * Takes one hero from the built pack through a whole life on a real board: created at a post,
 * walked to it, killed and revived. The fixture first hands the title scene's atlases to the
 * shared ImageManager. The test then loads a level, gives the host a single "base_point"
 * decoration and lets createHero take its base from it. The test moves time by calling
 * board.update in quarter-second steps, so its waits are counts of frames.
 */
#include "GameReset.h"
#include "ImageManager.h"
#include "game/gameboard/GameBoard.h"
#include "game/unit/Hero.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "support/PackTest.h"
#include "support/battle/RecordingBattleHost.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace sw::test {
namespace {

class PackHero : public PackTest {
protected:
    void resetProcess() override { resetGame(); }
    void SetUp() override {
        PackTest::SetUp();
        pugi::xml_document title;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing pack is
        // reported here and not as a hero that could not be created.
        ASSERT_TRUE(title.load_file((builtPack() + "ini/titlescene/my_mylayer_short.xml").c_str()));
        for (const pugi::xml_node& atlas : title.document_element().child("resources").child("atlases")) {
            ImageManager::shared().load_plist(atlas.attribute("path").as_string(),
                                              atlas.attribute("name").as_string());
        }
    }
};

// The pack's hero, fielded on the first level at a post on its first road: it loads without
// a content error, walks to its post, and revives after its death duration.
TEST_F(PackHero, ThePacksHeroGuardsFallsAndRevives) {
    RecordingBattleHost host;
    GameBoard& board = host.getGameBoard();
    board.loadLevel(0, GameMode::normal);
    ASSERT_FALSE(board.getCreepsRoutes().empty());
    EXPECT_EQ(board.getHero(), nullptr);
    const Route& road = board.getCreepsRoutes().front().main;
    ASSERT_GE(road.size(), 2u);
    // The midpoint of the first two road points: (0, 0) and (100, 40) would give (50, 20). It is
    // kept by value for the later comparisons with the hero's base.
    const Point postAt = (road[0].position + road[1].position) * 0.5f;
    IntrusivePtr<Node> post(Node::create());
    post->setPosition(postAt);
    // The decoration has to be in place before createHero, since the base position checked below
    // comes from it.
    host.decorations["base_point"] = {post};

    auto* hero = dynamic_cast<Hero*>(board.createHero());
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getName(), "hero");
    EXPECT_EQ(hero->getType(), UnitType::hero);
    EXPECT_GT(hero->getRegeneration(), 0);
    EXPECT_GE(hero->getMaxTargets(), 1u);
    EXPECT_GT(hero->getDeathDuration(), 0);
    EXPECT_TRUE(hero->is_exist_event(Hero::event_live));
    EXPECT_EQ(hero->getBasePosition(), postAt);

    WaveInfo first;
    board.onStartWave(first);
    const float frame = 0.25f;
    // Eight frames of 0.25 are the two seconds the hero has to reach its post.
    for (int i = 0; i < 8; ++i) {
        board.update(frame);
    }
    EXPECT_TRUE(hero->isNearestBase());

    hero->setCurrentHealth(0);
    board.update(frame);
    ASSERT_EQ(hero->getCurrentStateId(), MachineUnit::state_death);
    // Adding 0.5 rounds to the nearest frame: a duration of 5 gives 20.5, cut to 20. Without it a
    // quotient just under 20 would become 19, one frame short of the revival.
    const int deathFrames = static_cast<int>(hero->getDeathDuration() / frame + 0.5f);
    for (int i = 0; i < deathFrames; ++i) {
        board.update(frame);
    }
    EXPECT_EQ(hero->getCurrentHealth(), hero->getDefaultHealth());
    EXPECT_EQ(board.getUnits().size(), 1u);
    EXPECT_EQ(hero->getBasePosition(), postAt);
    board.clear();
    for (const std::string& line : _log.lines()) {
        EXPECT_EQ(line.find("E/content"), std::string::npos) << line;
    }
}

} // namespace
} // namespace sw::test
