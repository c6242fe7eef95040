#include "game/effects/EffectsFixture.h"

#include "game/effects/ShootsEffectsIce.h"
#include "game/effects/ShootsEffectsMarks.h"
#include "game/effects/ShootsEffectsSplash.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace sw::test {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// A small battle scene with one effect of each look, drawn by the SDL software renderer at
// design points = pixels and frozen at fixed times; pixels are probed where each effect must
// show. Fixture frames of plain colours stand in for the pack's art. The picture is kept in
// the build tree (screenshots/effects.png) for a person to look at.
class EffectsPixelsTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        SdlBackend::Options options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        _sdl = SdlBackend::create(options);
        ASSERT_NE(_sdl, nullptr);
    }

    void TearDown() override {
        _sdl.reset();
        EffectsTest::TearDown();
    }

    void draw() {
        Renderer renderer;
        objects().visit(renderer, AffineTransform::IDENTITY, 0);
        renderer.render(_sdl.get(), Viewport{1, 0, 0, kWidth, kHeight}, Color4B(0, 0, 0, 255));
        _pixels = _sdl->capturePixels();
        ASSERT_EQ(_pixels.width, kWidth);
        const std::string folder = std::string(SW_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(_sdl->saveScreenshot(folder + "/effects.png"));
    }

    // The pixel covering design point (x, y).
    Color4B at(int x, int y) const {
        const int row = kHeight - 1 - y;
        const uint8_t* p = &_pixels.pixels[std::size_t((row * kWidth + x) * 4)];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    // Some pixel within ±1 of (x, y) vertically passes the test: stretched textures are cut
    // in whole texels.
    template <class Test> bool nearRow(int x, int y, Test test) const {
        return test(at(x, y - 1)) || test(at(x, y)) || test(at(x, y + 1));
    }

    std::unique_ptr<SdlBackend> _sdl;
    Image _pixels;
};

TEST_F(EffectsPixelsTest, EachEffectShowsWhereItBelongs) {
    splashSheet(Color4B(0, 0, 255, 255));
    lightingSheet(40, Color4B(0, 255, 0, 255));
    iceSheet(Color4B(255, 255, 255, 255));
    writePng(_root.path(), "images/fire.png", 32, 32, Color4B(255, 200, 120, 255));
    route(UnitLayer::earth, 150);

    // Laid at 0 s: frost round a tower on the route, and a burning creep.
    Unit::Pointer frost = unit("frost", {200, 150});
    frost->setRadius(100);
    frost->getEffect().setVelocityTime(5);
    Unit::Pointer burning = unit("burning", {420, 150});
    burning->getParamCollection()["bodysize"] = "40x60";
    burning->getParamCollection()["bodycenter"] = "0x25";
    kxEffect flames;
    flames.setFireRate(1);
    flames.setFireTime(10);
    burning->getEffect().applyEffects(flames);
    _host->createEffect(*frost, *burning, "type:ice");
    _host->createEffect(*frost, *burning, "type:fire");
    ASSERT_EQ(ShootsEffectsFire::s_units.size(), 1u);
    advance(1.4f);

    // Shot at 1.4 s: a laser along y = 250, lightning along y = 50, a splash on a creep.
    Unit::Pointer laser = unit("laser", {50, 230});
    laser->getMover().setCurrentAngle(45);
    Unit::Pointer laserTarget = unit("laserTarget", {250, 230});
    _host->createEffect(*laser, *laserTarget, "type:laser,position0:0x20");
    Unit::Pointer tesla = unit("tesla", {20, 50});
    tesla->setRadius(300);
    Unit::Pointer teslaTarget = unit("teslaTarget", {220, 50});
    _host->createEffect(*tesla, *teslaTarget, "type:lighting");
    Unit::Pointer gun = unit("gun", {100, 280});
    Unit::Pointer gunTarget = unit("gunTarget", {380, 270});
    _host->createEffect(*gun, *gunTarget, "type:bullet");
    advance(0.1f);
    draw();

    // The laser: red at half opacity all along its line, nothing beside it.
    auto laserRed = [](const Color4B& c) { return c.r > 100 && c.g < 30 && c.b < 30; };
    for (int x : {55, 100, 150, 200, 245}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(nearRow(x, 250, laserRed));
    }
    EXPECT_FALSE(laserRed(at(150, 256)));
    EXPECT_FALSE(laserRed(at(260, 250))) << "it ends at the target";

    // The lightning: green arcs between tesla and target.
    auto arcGreen = [](const Color4B& c) { return c.g > 150 && c.r < 60; };
    for (int x : {25, 80, 120, 160, 215}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(nearRow(x, 50, arcGreen));
    }
    EXPECT_FALSE(arcGreen(at(120, 56)));
    EXPECT_FALSE(arcGreen(at(230, 50)));

    // The splash: its blue frame over the target, beside it by no more than its spread.
    ShootsEffectsSplash* splash = nullptr;
    for (Node* node : effects()) {
        splash = splash ? splash : dynamic_cast<ShootsEffectsSplash*>(node);
    }
    ASSERT_NE(splash, nullptr);
    const Point s = splash->getPosition();
    EXPECT_LE(std::abs(s.x - 380), 25);
    EXPECT_LE(std::abs(s.y - 270), 8);
    EXPECT_EQ(at(int(s.x), int(s.y)), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(int(s.x) + 12, int(s.y)).b, 0);

    // The ice: every patch faded in to 200 at 1.5 s.
    int patches = 0;
    for (Node* node : effects()) {
        if (dynamic_cast<ShootsEffectsIce*>(node)) {
            ++patches;
            const Color4B c = at(int(node->getPositionX()), int(node->getPositionY()));
            EXPECT_GE(c.r, 196) << node->getPositionX() << "," << node->getPositionY();
            EXPECT_EQ(c.r, c.b);
        }
    }
    EXPECT_GT(patches, 3);
    EXPECT_EQ(at(200, 210).r, 0) << "none off the route";

    // The fire: flames over the creep's body and nowhere far from it.
    int lit = 0;
    for (int y = 150; y < 230; y += 4) {
        for (int x = 400; x < 440; x += 4) {
            const Color4B c = at(x, y);
            lit += c.r > 40 && c.r >= c.g && c.g >= c.b ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20);
    for (const Point far : {Point(420, 300), Point(470, 150), Point(360, 120)}) {
        EXPECT_LT(at(int(far.x), int(far.y)).r, 20) << far.x << "," << far.y;
    }
}

} // namespace
} // namespace sw::test
