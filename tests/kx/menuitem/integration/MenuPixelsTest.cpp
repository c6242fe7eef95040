/*
 * Draws a panel and a clipped scroll menu off-screen and compares single pixels with expected
 * colours. The screen is built from flat-coloured PNGs, so a colour tells which image reached a
 * spot. Each test calls buildScreen, may change the menu, then calls draw, which renders the
 * running scene and stores the captured image that the probes read. Probes use design coordinates
 * with y pointing up.
 */
#include "Panel.h"
#include "ScrollMenu.h"

#include "kx/menuitem/MenuFixture.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace sw::test {
namespace {

constexpr int kFrame = 200;
const Color4B kBlack(0, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGrey(128, 128, 128, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kRed(255, 0, 0, 255);

// A small dialog drawn with the SDL software renderer into a 200 × 200 off-screen frame,
// design points equal to pixels: a grey panel with blue corners from (10, 10) to (190, 190),
// and over it a scroll menu clipped to (20, 30)–(180, 70) holding three 50 × 50 items in a
// row, centred at x = 50, 110 and 170, y = 50: one normal (green), one pressed (yellow), one
// disabled (red).
class MenuPixelsTest : public MenuTest {
protected:
    // The base set-up comes first, since the design size and scene belong to it. If no backend can
    // be made, the fatal assertion here keeps the test body from running.
    void SetUp() override {
        MenuTest::SetUp();
        setDesign(kFrame, kFrame);
        SdlBackend::Options options;
        options.offscreen = true;
        options.width = kFrame;
        options.height = kFrame;
        _sdl = SdlBackend::create(options);
        ASSERT_NE(_sdl, nullptr);
    }

    // Undoes SetUp in reverse: the menu reference and the backend go before the base fixture is
    // torn down.
    void TearDown() override {
        _menu = nullptr;
        _sdl.reset();
        MenuTest::TearDown();
    }

    void buildScreen() {
        // The panel's nine tiles are numbered 1 to 9, and the four corner numbers get the blue
        // image. With 10-pixel tiles a corner is therefore a 10 × 10 blue square, which the probe
        // at (15, 185) hits in the middle.
        for (int i = 1; i <= 9; ++i) {
            const bool corner = i == 1 || i == 3 || i == 7 || i == 9;
            writePng("ui/panel/" + std::to_string(i) + ".png", 10, 10, corner ? kBlue : kGrey);
        }
        writePng("ui/normal.png", 50, 50, kGreen);
        writePng("ui/selected.png", 50, 50, kYellow);
        writePng("ui/disabled.png", 50, 50, kRed);

        Panel::Pointer panel = Panel::create("ui/panel/", Size(180, 180));
        panel->setPosition(Point(10, 10));
        runningScene()->addChild(panel);

        _menu = ScrollMenu::create();
        _menu->setScissorRect(Rect(20, 30, 160, 40));
        _menu->setScissorEnabled(true);
        _menu->setScrollEnabled(true);
        // Cells of 60 starting at x = 20 put the centres at 20 + 30 = 50, then 110 and 170. A
        // 50-wide item covers 25 to 75 in the first cell and leaves a gap of 10 before the next.
        _menu->setGrisSize(Size(60, 60));
        _menu->setAlignedStartPosition(Point(20, 20));
        for (int i = 0; i < 3; ++i) {
            kxMenuItem::Pointer item =
                _menu->push("ui/normal.png", "ui/selected.png", "ui/disabled.png", "", "", {});
            item->useScaleEffect(false);
        }
        _menu->align(3);
        runningScene()->addChild(_menu);
        // Items are counted from 0, so these are the middle and the right one.
        _menu->getItem(1)->selected();
        _menu->getItem(2)->setEnabled(false);
    }

    void draw() {
        Renderer renderer;
        runningScene()->visit(renderer, AffineTransform::IDENTITY, 0);
        renderer.render(_sdl.get(), Viewport{1, 0, 0, kFrame, kFrame}, kBlack);
        _pixels = _sdl->capturePixels();
        ASSERT_FALSE(_pixels.empty());
    }

    // Needs a successful draw() first and coordinates from 0 up to but not including 200. The
    // image stores its top row first while y points up, so the row is flipped: (5, 5) reads row
    // 194, byte (194 × 200 + 5) × 4 = 155220.
    Color4B at(float x, float y) const {
        const int row = kFrame - 1 - int(y);
        const uint8_t* p = &_pixels.pixels[std::size_t((row * kFrame + int(x)) * 4)];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    struct Probe {
        const char* what;
        Point point;
        Color4B colour;
    };

    void expectProbes(std::initializer_list<Probe> probes) const {
        for (const Probe& probe : probes) {
            const Color4B got = at(probe.point.x, probe.point.y);
            // Lets each colour channel differ by up to 3 for rounding in the renderer; alpha is
            // not compared.
            const bool near = std::abs(got.r - probe.colour.r) <= 3 &&
                              std::abs(got.g - probe.colour.g) <= 3 && std::abs(got.b - probe.colour.b) <= 3;
            EXPECT_TRUE(near) << probe.what << " at (" << probe.point.x << ", " << probe.point.y
                              << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
        }
    }

    std::unique_ptr<SdlBackend> _sdl;
    ScrollMenu::Pointer _menu;
    Image _pixels;
};

// The clip probes lie inside an item's own area but outside the clip: the disabled item spans x =
// 145 to 195 while the clip ends at 180, so 188 must show the panel. Likewise y = 73 and y = 27
// lie within 25 to 75 but outside 30 to 70.
TEST_F(MenuPixelsTest, PanelAndClippedItemsInTheirThreeStates) {
    buildScreen();
    draw();
    expectProbes({
        {"outside the panel", {5, 5}, kBlack},
        {"panel corner", {15, 185}, kBlue},
        {"panel edge", {100, 15}, kGrey},
        {"panel middle", {100, 120}, kGrey},
        {"normal item", {50, 50}, kGreen},
        {"pressed item", {110, 50}, kYellow},
        {"disabled item", {160, 50}, kRed},
        {"disabled item past the clip", {188, 50}, kGrey},
        {"normal item above the clip", {50, 73}, kGrey},
        {"normal item below the clip", {50, 27}, kGrey},
        {"normal item inside the clip's edge", {50, 68}, kGreen},
    });
}

TEST_F(MenuPixelsTest, ScrolledItemsStayInsideTheClip) {
    buildScreen();
    // Content wider than the 160-wide clip leaves room to scroll. One cell to the left moves the
    // centres by 60, from 50, 110 and 170 to -10, 50 and 110, and the steps let that movement
    // finish before the frame is drawn.
    _menu->setContentSize(Size(400, 60));
    _menu->scroll(-1, 0);
    step(30, 0.02f);
    draw();
    expectProbes({
        {"normal item scrolled out", {15, 50}, kGrey},
        {"pressed item in the first cell", {50, 50}, kYellow},
        {"disabled item in the second cell", {110, 50}, kRed},
        {"nothing in the third cell", {160, 50}, kGrey},
    });
}

} // namespace
} // namespace sw::test
