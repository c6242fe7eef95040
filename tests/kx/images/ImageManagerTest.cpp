/*
 * Checks how sprite frames, textures and animations are found by name, over small images and
 * sheets that the tests write themselves. A sheet is loaded into the current scope of the image
 * manager, and its frames are then reached as "atlas::frame". sprite(), the XML loader and
 * createAnimation() accept such a name or the path of an image file. push() opens a further scope,
 * and pop() drops that scope's sheets along with textures nobody uses.
 */
#include "ImageManager.h"

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "loadxml/xmlHooks.h"
#include "loadxml/xmlProperties.h"
#include "media/Animation.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "nodes/Sprite.h"
#include "support/EngineTest.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// A headless engine over a temporary resource root, and a new image manager with only its
// first scope. Everything made during a test must be gone once the reset drops the manager.
class ImageManagerTest : public EngineTest {
protected:
    // Set in the constructor, so the flag is already on when EngineTest::SetUp() runs.
    ImageManagerTest() { _checkLeaks = true; }

    void SetUp() override {
        EngineTest::SetUp();
        // Names such as "sheets/ui.plist" are resolved against this directory, so the tests see no
        // other resources.
        FileUtils::instance().setResourceRoot(_dir.path());
    }

    void writePng(const std::string& relative, int w, int h) const {
        // The qualified name is needed, because this member hides the free function it calls.
        test::writePng(_dir.path(), relative, w, h);
    }

    // A sheet stem + ".plist" beside stem + ".png" with 8 × 8 frames in one row.
    std::string writeSheet(const std::string& stem, const std::vector<std::string>& frames) const {
        // Frame number i begins at x = 8 * i, so two frames give an image of 16 × 8 with the
        // second at {{8,0},{8,8}}. The plist names no image, so the loader has to find it by the
        // stem that both files share.
        writePng(stem + ".png", int(8 * frames.size()), 8);
        std::string xml = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (std::size_t i = 0; i < frames.size(); ++i) {
            xml += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(8 * i) +
                   ",0},{8,8}}</string></dict>";
        }
        _dir.write(stem + ".plist", xml + "</dict></dict></plist>");
        return stem + ".plist";
    }

    static ImageManager& images() { return ImageManager::shared(); }

    TempDir _dir;
};

// The same sheet is loaded once with an atlas name and once with an empty one, in which case the
// path of the plist takes the place of the atlas. The second frame is the one measured, since its
// x of 8 shows that the rectangle was really read.
TEST_F(ImageManagerTest, SheetFramesAreNamedByAtlasOrByPlistPath) {
    const std::string ui = writeSheet("sheets/ui", {"a.png", "b.png"});
    images().load_plist(ui, "ui");
    images().load_plist(ui, "");

    SpriteFrame* b = images().spriteFrame("ui::b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRect(), Rect(8, 0, 8, 8));
    EXPECT_NE(images().spriteFrame("sheets/ui.plist::a.png"), nullptr);
    EXPECT_EQ(images().spriteFrame("b.png"), nullptr) << "frames are reached only under their atlas";
    EXPECT_EQ(images().textureForPLIST(ui), b->getTexture());
}

// The second sheet is ignored as a whole: its "a.png" does not replace the first one, its "b.png"
// is not merged in, and no texture is known for its plist.
TEST_F(ImageManagerTest, SameAtlasTwiceInOneScopeKeepsTheFirstSheet) {
    images().load_plist(writeSheet("sheets/first", {"a.png"}), "ui");
    images().load_plist(writeSheet("sheets/second", {"a.png", "b.png"}), "ui");
    ASSERT_NE(images().spriteFrame("ui::a.png"), nullptr);
    EXPECT_EQ(images().spriteFrame("ui::a.png")->getTexture(),
              images().textureForPLIST("sheets/first.plist"));
    EXPECT_EQ(images().spriteFrame("ui::b.png"), nullptr);

    LogCapture log;
    EXPECT_EQ(images().textureForPLIST("sheets/second.plist"), nullptr);
    EXPECT_TRUE(log.contains("texture for plist[sheets/second.plist] not found"));
}

// Frames are looked up in the first scope, so a sheet loaded after push() is not found. Of the
// three lookups only the first is logged: the second repeats a name, and "never.png" is in no
// sheet.
TEST_F(ImageManagerTest, FramesOfANewerScopeAreNotFoundAndThatIsLoggedOnce) {
    images().push();
    images().load_plist(writeSheet("sheets/battle", {"late.png"}), "battle");
    LogCapture log;
    EXPECT_EQ(images().spriteFrame("battle::late.png"), nullptr);
    EXPECT_EQ(images().spriteFrame("battle::late.png"), nullptr);
    EXPECT_EQ(images().spriteFrame("battle::never.png"), nullptr);
    // Lines are counted because contains() would also be satisfied by a message that is repeated.
    const auto mentions = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.find("battle::") != std::string::npos;
    });
    EXPECT_EQ(mentions, 1);
    EXPECT_TRUE(log.contains("[battle::late.png] was registered after the first image scope"));
}

TEST_F(ImageManagerTest, PopDropsUnusedTexturesAndTheScopesSheetTextures) {
    TextureCache& cache = TextureCache::instance();
    writePng("images/unused.png", 4, 4);
    writePng("images/used.png", 4, 4);
    // Only the cache holds this texture once the call is over, while the next one is also held by
    // a sprite. That difference decides which of the two survives pop().
    ASSERT_NE(cache.addImage("images/unused.png"), nullptr);
    IntrusivePtr<Sprite> holder = Sprite::create("images/used.png");
    images().load_plist(writeSheet("sheets/menu", {"m.png"}), "menu");

    images().push();
    images().load_plist(writeSheet("sheets/level", {"l.png"}), "level");
    // The test keeps its own reference, so the texture can still be examined after pop(). A count
    // of 1 then means that the cache and the frames have both let go.
    IntrusivePtr<Texture> levelTexture = cache.getTextureForKey("sheets/level.png");
    ASSERT_NE(levelTexture, nullptr);
    images().pop();
    // Objects waiting in the pool could still hold references, so it is emptied before the counts
    // are read.
    AutoreleasePool::instance().drain();

    EXPECT_EQ(images().getScopeCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey("sheets/level.png"), nullptr);
    EXPECT_EQ(levelTexture->getReferenceCount(), 1u) << "the scope's frames are released";
    EXPECT_EQ(cache.getTextureForKey("images/unused.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("images/used.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("sheets/menu.png"), nullptr) << "the first scope still holds it";
    EXPECT_NE(images().spriteFrame("menu::m.png"), nullptr);
}

TEST_F(ImageManagerTest, SpriteComesFromAFrameOrAFileOrIsEmpty) {
    images().load_plist(writeSheet("sheets/ui", {"a.png", "b.png"}), "ui");
    writePng("images/logo.png", 12, 6);

    // A registered frame is used as it is: the sprite holds the manager's own frame and not a
    // copy.
    IntrusivePtr<Sprite> framed = ImageManager::sprite("ui::b.png");
    EXPECT_EQ(framed->getSpriteFrame(), images().spriteFrame("ui::b.png"));
    IntrusivePtr<Sprite> file = ImageManager::sprite("images/logo.png");
    EXPECT_EQ(file->getContentSize(), Size(12, 6));

    LogCapture log;
    // A missing resource gives an empty sprite and a log entry instead of null, so a caller always
    // gets a sprite to place.
    IntrusivePtr<Sprite> missing = ImageManager::sprite("images/none.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_TRUE(log.contains("Sprite with resource [images/none.png] not created."));
}

// texture() serves whole image files and returns the texture kept in the cache. A frame name is
// refused with null and a log entry, as a frame covers only a part of its sheet.
TEST_F(ImageManagerTest, TextureIsForFilesNotFrameNames) {
    images().load_plist(writeSheet("sheets/ui", {"a.png"}), "ui");
    writePng("images/logo.png", 12, 6);
    Texture* logo = ImageManager::texture("images/logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo, TextureCache::instance().getTextureForKey("images/logo.png"));

    LogCapture log;
    EXPECT_EQ(ImageManager::texture("ui::a.png"), nullptr);
    EXPECT_TRUE(log.contains("shared( ).spriteFrame( texture ) == nullptr"));
}

// The XML loader reaches the manager's frames without being handed the manager. A plain file gives
// a frame that covers the whole image, here 12 × 6, and the "image" property finds its frame in
// the same way.
TEST_F(ImageManagerTest, LoaderFindsRegisteredFramesThenFiles) {
    images().load_plist(writeSheet("sheets/ui", {"a.png"}), "ui");
    writePng("images/logo.png", 12, 6);
    EXPECT_EQ(xmlLoader::findSpriteFrame("ui::a.png"), images().spriteFrame("ui::a.png"));
    SpriteFrame* file = xmlLoader::findSpriteFrame("images/logo.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getRect(), Rect(0, 0, 12, 6));

    IntrusivePtr<Sprite> sprite = Sprite::create();
    xmlLoader::setProperty(sprite, "image", "ui::a.png");
    EXPECT_EQ(sprite->getSpriteFrame(), images().spriteFrame("ui::a.png"));
}

class AnimationTest : public ImageManagerTest {
protected:
    // Builds a sheet of 15 frames in two styles of numbering: jump1 to jump3 with one digit, and
    // run_01 to run_12 padded to two. The range test needs both to check the padding.
    void SetUp() override {
        ImageManagerTest::SetUp();
        std::vector<std::string> frames = {"jump1.png", "jump2.png", "jump3.png"};
        for (int i = 1; i <= 12; ++i) {
            frames.push_back((i < 10 ? "run_0" : "run_") + std::to_string(i) + ".png");
        }
        images().load_plist(writeSheet("sheets/hero", frames), "hero");
    }

    // The result is a list of pointers, so a comparison with it demands the manager's own frames
    // in exactly this order.
    std::vector<SpriteFrame*> frames(const std::vector<std::string>& names) const {
        std::vector<SpriteFrame*> result;
        for (const std::string& name : names) {
            result.push_back(images().spriteFrame("hero::" + name + ".png"));
        }
        return result;
    }
};

TEST_F(AnimationTest, RangesArePaddedToTheWiderBoundAndMayRunDownward) {
    struct Case {
        const char* prefix;
        int from;
        int to;
        float duration;
        std::vector<std::string> expected;
        float delay;
    };
    // The wider bound sets the number of digits: 1 to 12 starts with "run_01" and 8 to 10 with
    // "run_08", while 3 to 1 counts down with a single digit. The duration is that of the whole
    // run, so 1.2 over 12 frames gives a delay of 0.1 and 0.6 over 3 frames gives 0.2.
    const Case cases[] = {
        {"hero::run_",
         1,
         12,
         1.2f,
         {"run_01", "run_02", "run_03", "run_04", "run_05", "run_06", "run_07", "run_08", "run_09", "run_10",
          "run_11", "run_12"},
         0.1f},
        {"hero::run_", 8, 10, 0.6f, {"run_08", "run_09", "run_10"}, 0.2f},
        {"hero::jump", 3, 1, 0.3f, {"jump3", "jump2", "jump1"}, 0.1f},
        {"hero::jump", 2, 2, 0.5f, {"jump2"}, 0.5f},
    };
    for (const Case& c : cases) {
        IntrusivePtr<Animation> animation = createAnimation(c.prefix, c.from, c.to, ".png", c.duration);
        ASSERT_NE(animation, nullptr) << c.from << ".." << c.to;
        EXPECT_EQ(animation->getFrames(), frames(c.expected)) << c.from << ".." << c.to;
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), c.delay);
        EXPECT_EQ(animation->getLoops(), 1u);
    }
}

// The first form puts prefix and suffix around each entry, so "jump1" becomes "hero::jump1.png";
// the second takes full names and may mix frames with files. One second over two frames makes a
// delay of 0.5.
TEST_F(AnimationTest, ListsTakeFramesOrWholeImageFiles) {
    IntrusivePtr<Animation> listed = createAnimation("hero::", {"jump1", "run_12"}, ".png", 1);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->getFrames(), frames({"jump1", "run_12"}));
    EXPECT_FLOAT_EQ(listed->getDelayPerUnit(), 0.5f);

    writePng("images/fx.png", 5, 7);
    IntrusivePtr<Animation> mixed = createAnimation({"hero::jump2.png", "images/fx.png"}, 2);
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(mixed->getFrames().size(), 2u);
    EXPECT_EQ(mixed->getFrames()[1]->getRect(), Rect(0, 0, 5, 7));
}

// One missing entry is enough to give up the whole animation, although the first frame was found.
// An empty list gives null too, as there are no frames to spread the duration over.
TEST_F(AnimationTest, AMissingFrameGivesNoAnimation) {
    LogCapture log;
    EXPECT_EQ(createAnimation({"hero::jump1.png", "images/none.png"}, 1), nullptr);
    EXPECT_TRUE(log.contains("cannot create animation. Path [images/none.png]."));
    EXPECT_EQ(createAnimation(std::vector<std::string>{}, 1), nullptr);
}

} // namespace
} // namespace sw::test
