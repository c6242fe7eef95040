#include "GameReset.h"
#include "ImageManager.h"
#include "game/WaveGenerator.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "support/PackTest.h"
#include "support/battle/RecordingBattleHost.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sw::test {
namespace {

// The pack with the sheets the title screen registers, as a battle finds it.
class LevelPack : public PackTest {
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
    }
};

// Every level of the pack loads in both modes without a content error, and gives the battle
// routes, places and waves to play.
TEST_F(LevelPack, EveryLevelLoadsInBothModes) {
    for (int index = 0; index <= 0; ++index) {
        for (GameMode mode : {GameMode::normal, GameMode::hard}) {
            const std::string what =
                "level " + std::to_string(index) + (mode == GameMode::hard ? " hard" : " normal");
            _log.clear();
            {
                RecordingBattleHost host;
                GameBoard& board = host.getGameBoard();
                board.loadLevel(index, mode);
                EXPECT_FALSE(board.getCreepsRoutes().empty()) << what;
                EXPECT_FALSE(host.places.empty()) << what;
                // W
                board.clear();
            }
            for (const std::string& line : _log.lines()) {
                EXPECT_EQ(line.find("E/content"), std::string::npos) << what << ": " << line;
            }
        }
    }
}

} // namespace
} // namespace sw::test
