/*
 * Checks the quads that sprites submit: where the corners land, which texture coordinates and
 * colours they carry, and how several sprites are ordered and batched. Tests create a sprite from
 * nothing, a file, a texture or a sprite frame, render it through the fixture and compare the
 * recorded vertices with values derived by hand. Corner order is the same throughout, and texture
 * v grows downwards, so a picture's bottom edge has the larger v.
 */
#include "DrawFixture.h"

#include "media/SpriteFrame.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"

namespace sw::test {
namespace {

class SpriteTest : public DrawTest {
protected:
    // The first quad drawn, corners bl, br, tl, tr.
    void expectCorners(const Point (&positions)[4], const Point (&uvs)[4]) const {
        // A failed ASSERT leaves only this helper, not the calling test, but it does prevent
        // reading vertices that were never drawn.
        ASSERT_GE(vertexCount(), 4);
        for (int i = 0; i < 4; ++i) {
            const Vertex& v = vertex(i);
            EXPECT_NEAR(v.position.x, positions[i].x, 1e-4) << "corner " << i;
            EXPECT_NEAR(v.position.y, positions[i].y, 1e-4) << "corner " << i;
            EXPECT_NEAR(v.uv.x, uvs[i].x, 1e-6) << "corner " << i;
            EXPECT_NEAR(v.uv.y, uvs[i].y, 1e-6) << "corner " << i;
        }
    }
};

TEST_F(SpriteTest, EmptySpriteHasNoTextureAndDrawsNothing) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size());
    render(sprite);
    EXPECT_TRUE(drawCalls().empty());
}

TEST_F(SpriteTest, MissingFileGivesNullAndLogsThePath) {
    // The capture has to exist before the failing load, because the message is logged during
    // create.
    LogCapture log;
    EXPECT_EQ(Sprite::create("images/nowhere.png"), nullptr);
    EXPECT_TRUE(log.contains("images/nowhere.png"));
}

TEST_F(SpriteTest, FileSetsWholeImageAsRectAndContentSize) {
    Sprite* sprite = Sprite::create(writePng("images/tower.png", 30, 12));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 12));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 30, 12));

    // A failed load returns false and keeps the old texture's size, whereas a successful change
    // below replaces both the rect and the content size.
    EXPECT_FALSE(sprite->setTexture("images/missing.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 12)) << "a failed load changes nothing";

    sprite->setTexture(solidTexture(8, 6));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 6));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 8, 6));
}

// One row of the transform table. Centred, the 40 × 20 quad spans 100 ± 20 by 100 ± 10. A
// clockwise quarter turn maps an offset (x, y) to (y, −x), so the bottom-left offset (−20, −10)
// becomes (−10, 20) and lands at (90, 120). Scaling by (2, 0.5) gives an 80 × 10 quad, 60..140 by
// 95..105. Flips leave the positions alone and swap only the u or v values.
struct TransformCase {
    const char* name;
    Point anchor;
    float rotation;
    Point scale;
    bool flipX, flipY;
    Point positions[4]; // bl, br, tl, tr
    Point uvs[4];
};

// A 40 × 20 texture at (100, 100).
const TransformCase kTransformCases[] = {
    {"centred",
     {0.5f, 0.5f},
     0,
     {1, 1},
     false,
     false,
     {{80, 90}, {120, 90}, {80, 110}, {120, 110}},
     {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    {"lower-left anchor",
     {0, 0},
     0,
     {1, 1},
     false,
     false,
     {{100, 100}, {140, 100}, {100, 120}, {140, 120}},
     {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    {"rotated 90 clockwise",
     {0.5f, 0.5f},
     90,
     {1, 1},
     false,
     false,
     {{90, 120}, {90, 80}, {110, 120}, {110, 80}},
     {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    {"scaled",
     {0.5f, 0.5f},
     0,
     {2, 0.5f},
     false,
     false,
     {{60, 95}, {140, 95}, {60, 105}, {140, 105}},
     {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
    {"flipped x",
     {0.5f, 0.5f},
     0,
     {1, 1},
     true,
     false,
     {{80, 90}, {120, 90}, {80, 110}, {120, 110}},
     {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
    {"flipped y",
     {0.5f, 0.5f},
     0,
     {1, 1},
     false,
     true,
     {{80, 90}, {120, 90}, {80, 110}, {120, 110}},
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
};

TEST_F(SpriteTest, QuadCornersFollowAnchorRotationScaleAndFlips) {
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithTexture(solidTexture(40, 20));
        sprite->setPosition(100, 100);
        sprite->setAnchorPoint(c.anchor);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scale.x, c.scale.y);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        render(sprite);
        ASSERT_EQ(drawCalls().size(), 1u);
        // The exact count makes sure that the corners checked next belong to this sprite's single
        // quad.
        ASSERT_EQ(vertexCount(), 4);
        expectCorners(c.positions, c.uvs);
    }
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginalSize) {
    Texture* sheet = solidTexture(64, 64);
    // The 16 × 8 region is what remains of a 30 × 20 picture. The content size reports the
    // untrimmed 30 × 20, so layout is unaffected by trimming.
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(10, 20, 16, 8), false, Point(3, -2), Size(30, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), sheet);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    sprite->setAnchorPoint(Point());

    render(sprite);
    // Centred in 30 × 20 and moved by (3, −2): from (10, 4) to (26, 12).
    const float u0 = 10 / 64.f, u1 = 26 / 64.f, v0 = 20 / 64.f, v1 = 28 / 64.f;
    // The left edge is (30 − 16) / 2 + 3 = 10 and the bottom edge (20 − 8) / 2 − 2 = 4. The lower
    // corners take v1, the region's last row.
    expectCorners({{10, 4}, {26, 4}, {10, 12}, {26, 12}}, {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}});
}

TEST_F(SpriteTest, RotatedFrameReadsItsRegionTurnedClockwise) {
    // A 16 × 8 picture packed turned: it covers 8 × 16 pixels of the sheet at (10, 20).
    SpriteFrame* frame =
        SpriteFrame::create(solidTexture(64, 64), Rect(10, 20, 16, 8), true, Point(), Size(16, 8));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setAnchorPoint(Point());
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));

    render(sprite);
    // The rect keeps the upright 16 × 8 size, so on the sheet the extents swap: u spans 8 pixels,
    // 10..18, and v spans 16, 20..36.
    const float u0 = 10 / 64.f, u1 = 18 / 64.f, v0 = 20 / 64.f, v1 = 36 / 64.f;
    // The picture's top-left is the region's top-right, its bottom-left the region's top-left.
    expectCorners({{0, 0}, {16, 0}, {0, 8}, {16, 8}}, {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}});
}

TEST_F(SpriteTest, VerticesCarryDisplayedColourAndOpacity) {
    Node* parent = Node::create();
    // Without cascading, the child would keep its own opacity of 255 and the parent's 128 would
    // not reach the vertices.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(4, 4));
    parent->addChild(sprite);
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setOpacity(255);

    render(parent);
    ASSERT_EQ(vertexCount(), 4);
    // The alpha is 255 × 128 / 255 = 128. Red stays at 255 because the colour is not multiplied by
    // alpha, which matches the blend function checked below.
    EXPECT_EQ(vertex(0).color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(drawCalls()[0].blend, BlendFunc::ALPHA_NON_PREMULTIPLIED) << "straight-alpha default";
}

TEST_F(SpriteTest, DrawOrderFollowsGlobalZAndOneTextureBatches) {
    Texture* sheet = solidTexture(8, 8);
    Node* root = Node::create();
    Sprite* back = Sprite::createWithTexture(sheet);
    Sprite* front = Sprite::createWithTexture(solidTexture(8, 8));
    Sprite* additive = Sprite::createWithTexture(sheet);
    additive->setBlendFunc(BlendFunc::ADDITIVE);
    // This sprite is added first but must be drawn last, so the result can't come from tree order
    // alone.
    front->setGlobalZOrder(1);
    root->addChild(front);
    root->addChild(back);
    root->addChild(Sprite::createWithTexture(sheet));
    root->addChild(additive);

    render(root);
    // At global z 0 the two plain sheet sprites merge into one call; the additive one shares their
    // texture but needs a second call for its blend. The sprite at z 1 makes the third.
    ASSERT_EQ(drawCalls().size(), 3u);
    EXPECT_EQ(drawCalls()[0].texture, sheet);
    EXPECT_EQ(drawCalls()[0].vertexCount, 8) << "two sprites of one sheet and blend: one call";
    EXPECT_EQ(drawCalls()[1].blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(drawCalls()[2].texture, front->getTexture()) << "global z 1 comes last";
}

} // namespace
} // namespace sw::test
