/*
 * Renders small node trees with a real software renderer and probes single pixels, so it covers
 * the whole path from node transforms through the render queue to the final image. A test adds
 * nodes under the shared root, calls draw, which visits the tree, renders it and stores a capture,
 * and then compares chosen points with expected colours. Probes read the last capture, so they
 * need a draw first. The frame is cleared to black, so black means that nothing was drawn there.
 */
#include "engine/nodes/DrawFixture.h"

#include "nodes/ClippingRectNode.h"
#include "nodes/Label.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"
#include "render/sdl/SdlBackend.h"

#include <cstdlib>
#include <memory>

namespace sw::test {
namespace {

constexpr int kFrame = 200;
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);

// Draws a tree with the SDL software renderer into a 200 × 200 off-screen frame, design
// points equal to pixels, and probes pixel colours.
class DrawPixelsTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        SdlBackend::Options options;
        options.offscreen = true;
        options.width = kFrame;
        options.height = kFrame;
        _sdl = SdlBackend::create(options);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // backend.
        ASSERT_NE(_sdl, nullptr);
        _root = Node::create();
    }

    void TearDown() override {
        _sdl.reset();
        DrawTest::TearDown();
    }

    void draw() {
        Renderer renderer;
        // The root is visited directly with an identity transform, and the viewport has scale 1
        // and no offset; this is what makes design points equal pixels.
        _root->visit(renderer, AffineTransform::IDENTITY, 0);
        renderer.render(_sdl.get(), Viewport{1, 0, 0, kFrame, kFrame}, kBlack);
        _pixels = _sdl->capturePixels();
        ASSERT_FALSE(_pixels.empty());
    }

    // The pixel that covers design point (x, y).
    Color4B at(float x, float y) const {
        // Truncation picks the pixel containing the point. Image rows run downwards while y runs
        // upwards, so y 50 is row 200 − 1 − 50 = 149. Both coordinates must lie from 0 up to, but
        // not including, 200, as the index is not checked.
        const int column = int(x);
        const int row = kFrame - 1 - int(y);
        const uint8_t* p = &_pixels.pixels[std::size_t((row * kFrame + column) * 4)];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    // Compares red, green and blue within a small tolerance for blending and rounding differences;
    // alpha is ignored.
    static bool near(const Color4B& a, const Color4B& b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    // The position is in the parent's space and marks the sprite's centre unless the caller
    // changes the anchor. Without a parent the sprite goes under the root.
    Sprite* addSprite(int w, int h, Color4B colour, const Point& position, Node* parent = nullptr) {
        Sprite* sprite = Sprite::createWithTexture(solidTexture(w, h, colour));
        sprite->setPosition(position);
        (parent ? parent : _root)->addChild(sprite);
        return sprite;
    }

    struct Probe {
        Point point;
        Color4B colour;
    };

    void expectProbes(std::initializer_list<Probe> probes) const {
        for (const Probe& probe : probes) {
            const Color4B got = at(probe.point.x, probe.point.y);
            EXPECT_TRUE(near(got, probe.colour))
                << "at (" << probe.point.x << ", " << probe.point.y << "): " << int(got.r) << ","
                << int(got.g) << "," << int(got.b) << " instead of " << int(probe.colour.r) << ","
                << int(probe.colour.g) << "," << int(probe.colour.b);
        }
    }

    std::unique_ptr<SdlBackend> _sdl;
    Node* _root = nullptr;
    Image _pixels;
};

TEST_F(DrawPixelsTest, SpriteSitsOnItsAnchor) {
    addSprite(20, 20, kRed, {50, 50});
    addSprite(20, 20, kWhite, {100, 100})->setAnchorPoint(Point());
    draw();
    // Centred, the red square covers 40..60. The white one covers 100..120 from its corner; if it
    // were still centred it would span 90..110 and paint (95, 95).
    expectProbes({{{50, 50}, kRed},
                  {{42, 42}, kRed},
                  {{65, 50}, kBlack},
                  {{110, 110}, kWhite},
                  {{118, 118}, kWhite},
                  {{95, 95}, kBlack}});
}

TEST_F(DrawPixelsTest, RotationTurnsClockwise) {
    // A 60 × 10 bar with a white right end, turned 90° clockwise: the end points down.
    Sprite* bar = addSprite(60, 10, kRed, {100, 100});
    // Child coordinates start at the bar's lower-left corner, so the tip covers x 50..60, the
    // right end.
    Sprite* tip = addSprite(10, 10, kWhite, {55, 5}, bar);
    (void)tip;
    bar->setRotation(90);
    draw();
    // After the turn the bar covers x 95..105 and y 70..130, with the tip at y 70..80. A
    // counter-clockwise turn would put white at (100, 125).
    expectProbes({{{100, 115}, kRed}, {{100, 125}, kRed}, {{100, 75}, kWhite}, {{115, 100}, kBlack}});
}

TEST_F(DrawPixelsTest, OpacityCascadesToChildren) {
    Node* group = Node::create();
    group->setCascadeOpacityEnabled(true);
    group->setOpacity(128);
    _root->addChild(group);
    addSprite(40, 40, kWhite, {100, 100}, group);
    draw();
    // White at opacity 128 over black gives 255 × 128 / 255 = 128 per channel.
    expectProbes({{{100, 100}, Color4B(128, 128, 128, 255)}});
}

TEST_F(DrawPixelsTest, AdditiveBlendAddsColours) {
    addSprite(60, 40, kRed, {70, 100})->setBlendFunc(BlendFunc::ADDITIVE);
    addSprite(60, 40, Color4B(0, 255, 0, 255), {110, 100})->setBlendFunc(BlendFunc::ADDITIVE);
    // Red covers x 40..100 and green 80..140, so x 90 lies in the overlap, where the sum is
    // yellow.
    draw();
    expectProbes(
        {{{55, 100}, kRed}, {{90, 100}, Color4B(255, 255, 0, 255)}, {{125, 100}, Color4B(0, 255, 0, 255)}});
}

TEST_F(DrawPixelsTest, ClippingCutsChildrenToTheRegion) {
    ClippingRectNode* clip = ClippingRectNode::create(Rect(0, 0, 50, 50));
    clip->setPosition(50, 50);
    _root->addChild(clip);
    addSprite(100, 100, kWhite, {50, 50}, clip); // covers 0..100 of the clip's space
    draw();
    // In the root's space the region is 50..100 and the sprite 50..150. The black probes lie under
    // the sprite, so only clipping can keep them black.
    expectProbes({{{75, 75}, kWhite}, {{125, 125}, kBlack}, {{60, 120}, kBlack}, {{120, 60}, kBlack}});
}

TEST_F(DrawPixelsTest, NestedClippingDrawsInTheIntersection) {
    ClippingRectNode* outer = ClippingRectNode::create(Rect(40, 40, 80, 80));
    ClippingRectNode* inner = ClippingRectNode::create(Rect(80, 80, 80, 80));
    _root->addChild(outer);
    outer->addChild(inner);
    // The red sprite is added after the inner node, so without z −1 it would be drawn later and
    // cover the white.
    addSprite(200, 200, kRed, {100, 100}, outer)->setLocalZOrder(-1);
    addSprite(200, 200, kWhite, {100, 100}, inner);
    draw();
    // The regions are 40..120 and 80..160, meeting in 80..120. Point (140, 140) is inside the
    // inner region only and must stay black.
    expectProbes({{{60, 60}, kRed},
                  {{100, 100}, kWhite},
                  {{110, 60}, kRed},
                  {{140, 140}, kBlack},
                  {{20, 20}, kBlack}});
}

TEST_F(DrawPixelsTest, ProgressTimerFillsBarAndWedge) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(solidTexture(100, 20, kWhite)));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Point(0, 0.5f));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(50);
    bar->setPosition(100, 170);
    ProgressTimer* wedge = ProgressTimer::create(Sprite::createWithTexture(solidTexture(100, 100, kRed)));
    // Type and midpoint stay at their defaults here, so the probes also pin those: a clockwise
    // wedge from the top fills the upper-right quarter, x 100..150 and y 80..130.
    wedge->setPercentage(25);
    wedge->setPosition(100, 80);
    _root->addChild(bar);
    _root->addChild(wedge);
    draw();
    expectProbes({{{70, 170}, kWhite},
                  {{130, 170}, kBlack},
                  {{125, 105}, kRed},
                  {{75, 105}, kBlack},
                  {{125, 55}, kBlack},
                  {{75, 55}, kBlack}});
}

TEST_F(DrawPixelsTest, LabelAlignmentMovesTheInkOfShorterLines) {
    writeBlockFont("fonts/blocks.fnt", 12);
    // "AB\nA": the second line's block spans x 0..8 (left), 5..13 (centre) or 10..18 (right).
    const std::pair<TextHAlignment, float> cases[] = {
        {TextHAlignment::Left, 4}, {TextHAlignment::Center, 9}, {TextHAlignment::Right, 14}};
    for (auto [alignment, inkX] : cases) {
        SCOPED_TRACE(inkX);
        // Removes the previous case's label, whose ink would otherwise show at the points expected
        // to be black.
        _root->removeAllChildren();
        Label* label = Label::createWithBMFont("fonts/blocks.fnt", "AB\nA", alignment);
        ASSERT_NE(label, nullptr);
        label->setAnchorPoint(Point());
        label->setPosition(20, 100);
        _root->addChild(label);
        draw();
        // Picks an x outside the expected block: 16 is clear of 0..8, and 2 is clear of both 5..13
        // and 10..18.
        const float elsewhere = inkX < 9 ? 16 : 2;
        // The probe at y 117 hits the first line, which is the longest and so stays put under
        // every alignment.
        expectProbes({{{20 + inkX, 105}, kWhite}, {{20 + elsewhere, 105}, kBlack}, {{24, 117}, kWhite}});
    }
}

} // namespace
} // namespace sw::test
