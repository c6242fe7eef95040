/*
 * Shows a reach around a point and measures the picture that stands for it. The fixture reads the
 * title screen's resource list from the built pack and registers the sprite sheets it names, so
 * the picture is available by the time showRadius() runs. The test then takes the sprite from the
 * running host's object layer, compares its scaled size with the radius, and ends by searching the
 * log for content errors.
 */
#include "GameReset.h"
#include "ImageManager.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Node.h"
#include "support/PackTest.h"
#include "support/battle/RecordingBattleHost.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sw::test {
namespace {

class RangeIndicator : public PackTest {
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

// The pack's ellipse picture is scaled to the reach: r sideways, r / 1.5 up and down.
TEST_F(RangeIndicator, ThePicturesEllipseIsTheReach) {
    RecordingBattleHost host;
    for (float radius : {150.f, 90.f}) {
        showRadius(Point(300, 200), radius);
        const std::vector<Node*>& shown = host.getObjects()->getChildren();
        // Still one child on the second pass: a new radius leaves no earlier picture behind. The
        // expected half-axes are 150 and 100, then 90 and 60.
        ASSERT_EQ(shown.size(), 1u);
        const Node& sprite = *shown.front();
        const Size size = sprite.getContentSize();
        ASSERT_GT(size.width, 0);
        ASSERT_GT(size.height, 0);
        EXPECT_FLOAT_EQ(size.width / 2 * sprite.getScaleX(), radius);
        EXPECT_FLOAT_EQ(size.height / 2 * sprite.getScaleY(), radius / 1.5f);
        EXPECT_EQ(sprite.getLocalZOrder(), 99999);
    }
    hideRadius();
    EXPECT_TRUE(radiusTowerIsHiden());
    for (const std::string& line : _log.lines()) {
        EXPECT_EQ(line.find("E/content"), std::string::npos) << line;
    }
}

} // namespace
} // namespace sw::test
