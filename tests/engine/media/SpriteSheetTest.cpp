/*
 * Checks how sprite sheets are loaded: a plist describing frames plus the image they are cut from
 * become SpriteFrame objects in a SpriteFrameCache. The cache of frames is an ordinary object
 * created by each test, while textures come from the shared TextureCache, so the tests also pin
 * down who keeps a texture alive. A sheet is taken as a whole or not at all: any fault is logged
 * and leaves the frame cache empty.
 */
#include "MediaFixture.h"

#include "media/SpriteFrame.h"
#include "media/SpriteFrameCache.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "support/LogCapture.h"

namespace sw::test {
namespace {

using SpriteSheet = MediaTest;

// Puts the given frame entries into a complete sheet document whose metadata describes a 64 x 32
// image, the size the tests also use for the image they write.
std::string framesPlist(const std::string& frames) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>)" +
           frames + R"(</dict>
  <key>metadata</key><dict>
    <key>textureFileName</key><string>ui.png</string>
    <key>size</key><string>{64,32}</string>
  </dict>
</dict></plist>)";
}

// The first frame sets each optional entry and the second leaves out offset and sourceSize, so one
// sheet covers both explicit values and defaults. The second is also rotated.
const char* kTwoFrames = R"(
    <key>tower.png</key><dict>
      <key>frame</key><string>{{2,4},{20,10}}</string>
      <key>offset</key><string>{1,-2}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{24,16}</string>
    </dict>
    <key>arrow.png</key><dict>
      <key>frame</key><string>{{40,0},{12,20}}</string>
      <key>rotated</key><true/>
    </dict>)";

TEST_F(SpriteSheet, ReadsFramesWithRectOffsetRotationAndOriginalSize) {
    writePng("sheets/ui.png", 64, 32);
    write("sheets/ui.plist", framesPlist(kTwoFrames));
    SpriteFrameCache frames;
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/ui.plist"));
    // Names come back in file order; sorted order would put arrow.png first.
    EXPECT_EQ(frames.getFrameNames(), (std::vector<std::string>{"tower.png", "arrow.png"}));

    SpriteFrame* tower = frames.getSpriteFrameByName("tower.png");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getRect(), Rect(2, 4, 20, 10));
    EXPECT_EQ(tower->getOffset(), Point(1, -2));
    EXPECT_FALSE(tower->isRotated());
    EXPECT_EQ(tower->getOriginalSize(), Size(24, 16));
    // The image is found beside the plist, in sheets/, and belongs to the shared cache rather than
    // being a private copy of the frame.
    EXPECT_EQ(tower->getTexture(), TextureCache::instance().getTextureForKey("sheets/ui.png"));

    SpriteFrame* arrow = frames.getSpriteFrameByName("arrow.png");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isRotated());
    // The rect of a rotated frame starts at its place in the sheet but has the size of the upright
    // picture. Here 12 x 20 at (40, 0) covers x from 40 to 60 and y from 0 to 12 of the sheet.
    EXPECT_EQ(arrow->getRect(), Rect(40, 0, 12, 20)) << "upright size; occupies 20 x 12 in the sheet";
    EXPECT_EQ(arrow->getOffset(), Point(0, 0));
    // Without a sourceSize entry the original size is that of the frame itself, and the offset is
    // zero.
    EXPECT_EQ(arrow->getOriginalSize(), Size(12, 20));
    EXPECT_EQ(frames.getSpriteFrameByName("nothing.png"), nullptr);
}

TEST_F(SpriteSheet, FramesKeepTheirTextureThroughACachePurge) {
    writePng("ui.png", 64, 32);
    write("ui.plist", framesPlist(kTwoFrames));
    SpriteFrameCache frames;
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui.plist"));
    Texture* sheet = frames.getSpriteFrameByName("tower.png")->getTexture();
    // The frames hold references of their own, so the sheet counts as used and stays in the cache.
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().getTextureForKey("ui.png"), sheet);
    TextureCache::instance().removeAll();
    // Reading the texture is valid only because the frames still retain it: removeAll has just
    // dropped the reference of the cache. After frames.removeAll() below, the pointer must not be
    // used any more.
    EXPECT_EQ(sheet->getPixelsWide(), 64);
    frames.removeAll();
    EXPECT_TRUE(frames.getFrameNames().empty());
}

TEST_F(SpriteSheet, InstancesArePrivate) {
    writePng("ui.png", 64, 32);
    write("ui.plist", framesPlist(kTwoFrames));
    SpriteFrameCache a, b;
    ASSERT_TRUE(a.addSpriteFramesWithFile("ui.plist"));
    // Both objects share the textures but not the frames, so what one has loaded cannot be looked
    // up through the other.
    EXPECT_EQ(b.getSpriteFrameByName("tower.png"), nullptr);
}

TEST_F(SpriteSheet, BadSheetLogsPathAndElementAndAddsNothing) {
    struct Case {
        const char* name;
        std::string plist;
        bool withImage;
        const char* logged;
    };
    // From unreadable XML to faults within one frame and a sheet without its image. In the
    // "outside" case the rotation matters: 10 x 20 at x = 50 covers 20 columns once turned, and 50
    // + 20 = 70 exceeds 64, whereas upright it would end at 60 and fit.
    const Case cases[] = {
        {"xml", "<plist><dict><key>frames</key>", true, "XML error at line 1"},
        {"no frames", "<plist><dict><key>other</key><dict/></dict></plist>", true, "frames"},
        {"bad rect", framesPlist("<key>a</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"),
         true, "frame 'a': bad frame"},
        {"zero size", framesPlist("<key>a</key><dict><key>frame</key><string>{{1,2},{0,3}}</string></dict>"),
         true, "frame 'a': bad frame"},
        {"rotated",
         framesPlist("<key>a</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
                     "<key>rotated</key><string>yes</string></dict>"),
         true, "bad rotated"},
        {"dangling key", framesPlist("<key>a</key>"), true, "key 'a' has no value"},
        {"outside",
         framesPlist("<key>a</key><dict><key>frame</key><string>{{50,0},{10,20}}</string>"
                     "<key>rotated</key><true/></dict>"),
         true, "outside the 64x32"},
        {"no image", framesPlist(kTwoFrames), false, "sheet image"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case gets its own file names, so neither a texture cached for an earlier case nor
        // an earlier image on disk can affect it.
        const std::string stem = "bad" + std::to_string(index++);
        write(stem + ".plist", c.plist);
        if (c.withImage) {
            writePng(stem + ".png", 64, 32);
        }
        SpriteFrameCache frames;
        LogCapture logs;
        EXPECT_FALSE(frames.addSpriteFramesWithFile(stem + ".plist")) << c.name;
        EXPECT_TRUE(frames.getFrameNames().empty()) << c.name;
        // The quotes are part of the match, so the log has to hold the path exactly as it was
        // passed in.
        EXPECT_TRUE(logs.contains("'" + stem + ".plist'")) << c.name;
        EXPECT_TRUE(logs.contains(c.logged))
            << c.name << ": " << (logs.lines().empty() ? "" : logs.lines()[0]);
    }
}

TEST_F(SpriteSheet, MissingPlistIsLogged) {
    SpriteFrameCache frames;
    LogCapture logs;
    EXPECT_FALSE(frames.addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(logs.contains("absent.plist"));
}

TEST_F(SpriteSheet, FrameFromAWholeTextureOrFile) {
    Texture* texture = TextureCache::instance().addImage(writePng("icon.png", 9, 7));
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), Rect(0, 0, 9, 7));
    EXPECT_EQ(frame->getOriginalSize(), Size(9, 7));
    // One reference belongs to the texture cache and one to the frame.
    EXPECT_EQ(texture->getReferenceCount(), 2u) << "the frame retains its texture";
    // Loading by file name goes through the shared cache, so it yields the texture already loaded
    // above instead of a second one.
    EXPECT_EQ(SpriteFrame::createWithFile("icon.png")->getTexture(), texture);
    LogCapture logs;
    EXPECT_EQ(SpriteFrame::createWithFile("absent.png"), nullptr);
    EXPECT_TRUE(logs.contains("absent.png"));
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr), nullptr);
}

} // namespace
} // namespace sw::test
