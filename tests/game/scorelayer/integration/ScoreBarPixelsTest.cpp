/*
 * Draws the currency bars of the built resource pack and checks what a player would see. One test
 * renders the map bar with the software renderer, reads the pixels back and counts coloured ones
 * where the currency pictures should be. The other needs no picture: it loads the bars of three
 * screens at two design widths and checks texts, font kind and position. Both capture the log,
 * since an error while loading may leave a bar that still looks complete.
 */
#include "GameReset.h"
#include "ImageManager.h"
#include "layers/ScoreLayer.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Label.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/PackTest.h"
#include "support/ScoreCounter.h"
#include "support/TempDir.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace sw::test {

namespace {

// Used for the picture and the viewport alike, so one design point is one pixel and label boxes
// can serve as pixel ranges.
constexpr int kWidth = 1366;
constexpr int kHeight = 768;

// The level map's currency bar from the built pack over a plain green scene, drawn by the
// SDL software renderer at the design size. The picture is kept in the build tree
// (screenshots/scorebar_map.png) for a person to look at.
class ScoreBarPixelsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(builtPack());
        FileUtils::instance().setWritablePath(_writable.path());
        setDeviceLanguageOverride("en");
        SdlBackend::Options options;
        // Renders without a visible window.
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        _sdl = SdlBackend::create(options);
        ASSERT_NE(_sdl, nullptr);
    }
    void TearDown() override {
        // As a fixture member the pointer would otherwise keep the layer alive until after the
        // base class has torn down.
        _bar = nullptr;
        _sdl.reset();
        EngineTest::TearDown();
    }
    void resetProcess() override { resetGame(); }

    void buildScreen() {
        // The title registers the sheet at start-up; the map finds it there.
        ImageManager::shared().load_plist("images/images.plist", "images");
        Sprite* ground = Sprite::create("images/my_mysquare.png");
        ASSERT_NE(ground, nullptr);
        // With the anchor in the lower left corner, scaling stretches the square to the right and
        // upwards from the origin.
        ground->setAnchorPoint(Point(0, 0));
        ground->setScale(kWidth, kHeight);
        ground->setColor(Color3B(86, 120, 72));
        runningScene()->addChild(ground);
        // Set before the bar exists, so it starts with the final amounts and no count is running
        // when the picture is taken.
        ScoreCounter::shared().setMoney(currency::kCrystals, 1250, false);
        ScoreCounter::shared().setMoney(currency::kReserveMoney, 340, false);
        _bar = ScoreLayer::create(kScoreLayerMap);
        ASSERT_NE(_bar, nullptr);
        runningScene()->addChild(_bar);
        step(3);
    }

    void draw() {
        Renderer renderer;
        // The visit only collects what the scene wants drawn; render() then puts it on the
        // backend, and the pixels can be read after that.
        runningScene()->visit(renderer, AffineTransform::IDENTITY, 0);
        renderer.render(_sdl.get(), Viewport{1, 0, 0, kWidth, kHeight}, Color4B(0, 0, 0, 255));
        _pixels = _sdl->capturePixels();
        // The glyph count below works out pixel positions with kWidth as the row length, so
        // another width would make it read the wrong places.
        ASSERT_EQ(_pixels.width, kWidth);
        const std::string folder = std::string(SW_BINARY_DIR) + "/screenshots";
        // Does nothing when the folder is already there.
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(_sdl->saveScreenshot(folder + "/scorebar_map.png"));
    }

    // Pixels of the label's first glyph (a square as high as the label, at its left end)
    // that pass the test.
    int countInFirstGlyph(const Label* label, const std::function<bool(int, int, int)>& test) const {
        const Rect box = label->getBoundingBox();
        int count = 0;
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y) {
            // The right edge is the left edge plus the height, which cuts a square out of the box
            // and leaves the digits behind it mostly outside.
            for (int x = int(box.getMinX()); x < int(box.getMinX() + box.size.height); ++x) {
                // The scene counts y from the bottom, the picture counts rows from the top: y 0 is
                // row 767 and y 767 is row 0.
                const int row = kHeight - 1 - y;
                // Four bytes per pixel, of which the first three are tested: x 10 in row 0 starts
                // at byte 40.
                const uint8_t* p = &_pixels.pixels[std::size_t((row * kWidth + x) * 4)];
                count += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return count;
    }

    TempDir _writable;
    std::unique_ptr<SdlBackend> _sdl;
    ScoreLayer::Pointer _bar;
    Image _pixels;
};

TEST_F(ScoreBarPixelsTest, TheCrystalAndReserveGlyphsAreDrawnInTheirColours) {
    LogCapture log;
    buildScreen();
    draw();
    for (const std::string& line : log.lines()) {
        EXPECT_NE(line.rfind("E/", 0), 0u) << line;
        // A character the font lacks is reported in the log, and would otherwise show only as a
        // gap.
        EXPECT_EQ(line.find("no glyph"), std::string::npos) << line;
    }
    const Label* crystals = _bar->getCrystalsLabel();
    const Label* reserve = _bar->getReserveLabel();
    ASSERT_NE(crystals, nullptr);
    ASSERT_NE(reserve, nullptr);
    EXPECT_EQ(crystals->getString(), "@1250");
    EXPECT_EQ(reserve->getString(), "\\340");
    // The font's own glyphs are white; only the pictures put on "@" and "\" bring the
    // crystal's blue and the coin's gold into the slate plate.
    const auto blue = [](int r, int g, int b) { return b > 170 && b > r + 60 && g > 100; };
    // White passes neither test: at 255, 255, 255 the blue part is not 60 above the red and not
    // below 110. The green ground (86, 120, 72) is too low in blue for the first and in red for
    // the second.
    const auto gold = [](int r, int g, int b) { return r > 190 && g > 120 && b < 110 && r > b + 100; };
    // A minimum and not an exact number, as smoothed edges and shading leave some pixels outside
    // the colour range.
    EXPECT_GT(countInFirstGlyph(crystals, blue), 40);
    EXPECT_GT(countInFirstGlyph(reserve, gold), 40);
    // The cross check catches swapped pictures, which the text of the labels would not reveal.
    EXPECT_EQ(countInFirstGlyph(crystals, gold), 0);
    EXPECT_EQ(countInFirstGlyph(reserve, blue), 0);
}

TEST_F(ScoreBarPixelsTest, EveryScreensBarShowsCrystalsAndReserveMoneyOnly) {
    LogCapture log;
    ImageManager::shared().load_plist("images/images.plist", "images");
    ScoreCounter::shared().setMoney(currency::kCrystals, 75, false);
    ScoreCounter::shared().setMoney(currency::kReserveMoney, 5, false);
    // The narrowest design the game uses is 4:3, 1024 points wide.
    for (const float width : {1024.f, float(kWidth)}) {
        // Set before the bar is created, so that its layout is worked out for this width.
        setDesign(width, kHeight);
        for (const char* file : {kScoreLayerMap, kScoreLayerShopGear, kScoreLayerInventory}) {
            SCOPED_TRACE(std::string(file) + " at " + std::to_string(int(width)));
            ScoreLayer::Pointer bar = ScoreLayer::create(file);
            ASSERT_NE(bar, nullptr);
            runningScene()->addChild(bar);
            step(2);
            ASSERT_NE(bar->getCrystalsLabel(), nullptr);
            ASSERT_NE(bar->getReserveLabel(), nullptr);
            EXPECT_EQ(bar->getCrystalsLabel()->getString(), "@75");
            EXPECT_EQ(bar->getReserveLabel()->getString(), "\\5");
            // The currency pictures are glyphs of a bitmap font, so a label with another kind of
            // font would show plain characters.
            EXPECT_EQ(bar->getCrystalsLabel()->getFontKind(), Label::FontKind::Bitmap);
            // These layouts have no fuel or time label, and the getters report that as null.
            EXPECT_EQ(bar->getFuelLabel(), nullptr);
            EXPECT_EQ(bar->getTimeLabel(), nullptr);
            for (const Label* label : {bar->getCrystalsLabel(), bar->getReserveLabel()}) {
                const Rect box = label->getBoundingBox();
                EXPECT_GE(box.getMinX(), 0);
                // Checked against the width of this round, so a position that fits 1366 but not
                // 1024 is caught.
                EXPECT_LE(box.getMaxX(), width);
                EXPECT_LE(box.getMaxY(), kHeight);
                // The lower edge must lie above 668 of 768 points.
                EXPECT_GT(box.getMinY(), kHeight - 100) << "at the top";
            }
            // Takes the bar away before the next one comes, so that only one is in the scene at a
            // time.
            bar->removeFromParent();
        }
    }
    // Checked once at the end, for the six bars together.
    for (const std::string& line : log.lines()) {
        EXPECT_NE(line.rfind("E/", 0), 0u) << line;
    }
}

} // namespace

} // namespace sw::test
