/*
 * Checks how the board gives a level its hero: which base_point decoration becomes the post, when
 * the hero walks there, and when there is no hero at all. Each test writes or omits the hero's
 * file, loads a level with its decorations through the fixture, and then reads the board, the
 * host's recorded calls and the log. The file has to be settled before load, since the hero is
 * created while the level loads.
 */
#include "HeroFixture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

IntrusivePtr<Node> post(const Point& position) {
    IntrusivePtr<Node> node(Node::create());
    node->setPosition(position);
    return node;
}

const char* const kEarthRoad = R"(<level><routes>
    <r name="0" type="sky"><main><p x="0" y="600"/><p x="1000" y="600"/></main></r>
    <r name="1" type="earth"><main><p x="0" y="100"/><p x="1000" y="100"/></main></r>
  </routes></level>)";

// Gives null both when the board has no hero and when its unit is of another type, so callers
// assert before using it.
Hero* heroOf(GameBoard& board) {
    return dynamic_cast<Hero*>(board.getHero());
}

TEST_F(HeroTest, TheHeroTakesThePostNearestTheFirstEarthRoute) {
    writeHeroFile();
    struct Case {
        const char* name;
        const char* level;
        std::vector<Point> posts;
        Point chosen;
        bool walks;
    };
    // The distance to the earth road at y = 100 decides. In the first case it is 460, 60 and 60,
    // so the earlier of the two equals wins; 60 is beyond the 50 points within which a lane can be
    // joined, so the hero stands. In the second it is 300 and 30, and from 30 away the hero can
    // walk.
    const std::vector<Case> cases = {
        // The sky road is nearer to the first post, and the two last are as near: the first.
        {"nearest to the earth road", kEarthRoad, {{300, 560}, {600, 160}, {700, 160}}, {600, 160}, false},
        {"a post on the road", kEarthRoad, {{300, 400}, {600, 130}}, {600, 130}, true},
        // No earth road: every post is as far, the first stands.
        {"no earth road",
         R"(<level><routes><r name="0" type="sky"><main><p x="0" y="100"/><p x="1000" y="100"/></main></r></routes></level>)",
         {{400, 400}, {500, 110}},
         {400, 400},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IntrusivePtr<Node>> posts;
        for (const Point& position : c.posts) {
            posts.push_back(post(position));
        }
        // Replaces the battle layer, so each case starts with a new board and an empty call
        // record.
        load(c.level, {{"base_point", posts}});
        Hero* hero = heroOf(board());
        ASSERT_TRUE(hero);
        EXPECT_EQ(hero->getName(), "hero");
        EXPECT_EQ(hero->getRegeneration(), 10);
        // Off every lane the hero finds no path, and still guards its post.
        EXPECT_EQ(hero->getBasePosition(), c.chosen);
        EXPECT_EQ(hero->getCurrentStateId() == MachineUnit::state_move, c.walks);
        // A walking hero may still be on its way, so its position is compared only when it stands.
        if (!c.walks) {
            EXPECT_EQ(hero->getPosition(), c.chosen);
        }
        EXPECT_EQ(board().getUnits(), std::vector<Unit::Pointer>{Unit::Pointer(hero)});
        EXPECT_EQ(_host->callsStartingWith("onCreateUnit"), std::vector<std::string>{"onCreateUnit hero"});
        // Asked again, the board keeps its one hero.
        EXPECT_EQ(board().createHero(), hero);
        EXPECT_EQ(board().getUnits().size(), 1u);
    }
}

TEST_F(HeroTest, AnIdleHeroOffTheLanesStaysAtItsPost) {
    writeHeroFile();
    load(kEarthRoad, {{"base_point", {post({600, 300})}}});
    Hero* hero = heroOf(board());
    ASSERT_TRUE(hero);
    WaveInfo first;
    board().onStartWave(first);
    // Eight quarter-second frames make 2 s, in which a hero of velocity 100 would cover some 200
    // points had it set off.
    for (int i = 0; i < 8; ++i) {
        board().update(kFrame);
    }
    EXPECT_EQ(hero->getPosition(), Point(600, 300));
    EXPECT_NE(hero->getCurrentStateId(), MachineUnit::state_move);
}

TEST_F(HeroTest, LevelsWithoutAPostHaveNoHero) {
    writeHeroFile();
    // The hero's file is there, so it is the lack of a base_point that keeps the hero out.
    load(kEarthRoad);
    EXPECT_EQ(board().getHero(), nullptr);
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_EQ(board().createHero(), nullptr);
    EXPECT_TRUE(_host->callsStartingWith("onCreateUnit").empty());
}

TEST_F(HeroTest, AnEmptyDecorationIsAContentErrorAndSkipped) {
    writeHeroFile();
    // The empty node comes first, which shows that the posts after it are still read.
    load(kEarthRoad, {{"base_point", {IntrusivePtr<Node>(), post({500, 300})}}});
    ASSERT_TRUE(board().getHero());
    EXPECT_EQ(heroOf(board())->getBasePosition(), Point(500, 300));
    std::vector<std::string> decor;
    for (const std::string& line : contentErrors()) {
        // Other content errors may be logged as well; only lines naming the decor element, in one
        // of these three spellings, are counted.
        if (line.find("\"decor\"") != std::string::npos || line.find(" decor ") != std::string::npos ||
            line.find("[decor]") != std::string::npos) {
            decor.push_back(line);
        }
    }
    ASSERT_EQ(decor.size(), 1u);
    EXPECT_NE(decor[0].find("my_mymap0.xml"), std::string::npos);
}

TEST_F(HeroTest, AMissingHeroFileLeavesTheBattleWithoutAHero) {
    const Unit::Pointer creep = makeCreep({10, 100});
    // No hero file was written, and SetUp dropped the cached documents, so one read by an earlier
    // test cannot stand in.
    load(kEarthRoad, {{"base_point", {post({500, 300})}}});
    EXPECT_EQ(board().getHero(), nullptr);
    EXPECT_EQ(board().createHero(), nullptr);
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_TRUE(_host->callsStartingWith("onCreateUnit").empty());
    bool named = false;
    for (const std::string& line : _log.lines()) {
        named |= line.find("ini/units/hero/my_myhero.xml") != std::string::npos;
    }
    EXPECT_TRUE(named);
    // The battle goes on.
    board().addUnit(*creep);
    WaveInfo first;
    board().onStartWave(first);
    board().update(kFrame);
    // One frame at velocity 40 is about 10 points, so x should go from 10 to about 20.
    EXPECT_GT(creep->getPosition().x, 10);
}

} // namespace
} // namespace sw::test
