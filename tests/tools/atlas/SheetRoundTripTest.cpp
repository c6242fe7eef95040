/*
 * Confirms that sheets written by the atlas tool mean the same to the engine that loads them. One
 * test packs pictures with the tool, builds the same atlas in memory as the expected answer, and
 * compares it frame by frame with what SpriteFrameCache read. The other loads sheets from the
 * build's content folder and looks for a list of frame names.
 */
#include "sw-atlas/AtlasBuilder.h"
#include "sw-atlas/AtlasTool.h"

#include "AtlasFixture.h"
#include "base/AutoreleasePool.h"
#include "core/Reset.h"
#include "media/SpriteFrame.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

namespace sw::tools {
namespace {

using test::patterned;
using test::writePng;

class SheetRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the root is set so that it cannot undo it.
        resetEngine();
        FileUtils::instance().setResourceRoot(_dir.path());
    }
    void TearDown() override { resetEngine(); }

    sw::test::TempDir _dir;
};

TEST_F(SheetRoundTrip, EngineReadsEveryFrameWhereTheToolPutIt) {
    writePng(_dir, "pics/block.png", patterned(60, 50, {0, 0, 60, 50}, 1));
    writePng(_dir, "pics/stick.png", patterned(12, 40, {0, 0, 12, 40}, 2));
    writePng(_dir, "pics/icons/dot.png", patterned(20, 20, {3, 5, 7, 9}, 3));
    // These flags must say the same as the SheetOptions below, or the sheet on disk and the
    // expected atlas could be laid out differently. The limit of 64 forces the 12x40 picture to
    // lie down in the 14 rows under the block.
    const std::vector<std::string> flags{"--pot", "--rotate", "--max-size", "64", "--padding", "0"};
    std::vector<std::string> args{_dir.path() + "pics", "-o", _dir.path() + "images/ui"};
    args.insert(args.end(), flags.begin(), flags.end());
    ASSERT_EQ(runAtlasTool(args), 0);

    AtlasOptions options;
    options.sheet = SheetOptions{true, true, 64, 0};
    Atlas expected;
    ASSERT_TRUE(buildAtlas(_dir.path() + "pics", options, expected, nullptr));

    SpriteFrameCache frames;
    ASSERT_TRUE(frames.addSpriteFramesWithFile("images/ui.plist"));
    ASSERT_EQ(frames.getFrameNames().size(), expected.frames.size());
    bool sawRotated = false;
    for (const AtlasFrame& f : expected.frames) {
        SpriteFrame* frame = frames.getSpriteFrameByName(f.name);
        ASSERT_NE(frame, nullptr) << f.name;
        EXPECT_EQ(frame->getRect(),
                  Rect(float(f.rect.x), float(f.rect.y), float(f.rect.width), float(f.rect.height)))
            << f.name;
        EXPECT_EQ(frame->isRotated(), f.rotated) << f.name;
        EXPECT_EQ(frame->getOffset(), Point(float(f.offsetX()), float(f.offsetY()))) << f.name;
        EXPECT_EQ(frame->getOriginalSize(), Size(float(f.sourceWidth), float(f.sourceHeight))) << f.name;
        EXPECT_TRUE(frame->getTexture()->getImage().pixels == expected.sheet.pixels) << f.name;
        sawRotated = sawRotated || f.rotated;
    }
    // Without a turned frame the rotation checks above would prove little.
    EXPECT_TRUE(sawRotated);
    // The visible part is 7x9 at (3, 5), centred on (6.5, 9.5); the picture's centre is (10, 10),
    // so x is -3.5 and y, counted upwards, is 0.5.
    EXPECT_EQ(frames.getSpriteFrameByName("icons/dot.png")->getOffset(), Point(-3.5f, 0.5f));
}

// The pack's own sheets, as the build made them, hold the frames the screens are written against.
TEST_F(SheetRoundTrip, PackSheetsLoadWithTheirDocumentedFrames) {
    // Replaces the temporary folder that SetUp chose.
    FileUtils::instance().setResourceRoot(std::string(SW_BINARY_DIR) + "/content/");
    const std::vector<std::pair<std::string, std::vector<std::string>>> sheets{
        {"images/title.plist",
         {"background.png", "logo.png", "loading/hint1.png", "loading/hint5.png", "loading/cloud.png"}},
        {"images/images.plist",
         {"ui/play_normal.png", "ui/play_pressed.png", "ui/play_disabled.png", "ui/button_wide_normal.png",
          "ui/close_disabled.png", "ui/sound_off_pressed.png", "ui/dialog/1.png", "ui/dialog/9.png"}},
    };
    for (const auto& [plist, names] : sheets) {
        // A new cache for each sheet keeps one sheet's frames from standing in for another's.
        SpriteFrameCache frames;
        ASSERT_TRUE(frames.addSpriteFramesWithFile(plist)) << plist;
        for (const std::string& name : names) {
            EXPECT_NE(frames.getSpriteFrameByName(name), nullptr) << plist << " " << name;
        }
    }
    SpriteFrameCache title;
    ASSERT_TRUE(title.addSpriteFramesWithFile("images/title.plist"));
    EXPECT_EQ(title.getSpriteFrameByName("background.png")->getOriginalSize(), Size(1366, 768));
}

} // namespace
} // namespace sw::tools
