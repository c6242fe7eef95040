/*
 * Draws small scenes on offscreen SDL backends and compares the captured frames pixel by pixel,
 * while tintedCopyCount() tells which way the sprite was drawn. The fixture holds the textures and
 * one Renderer, and draw() queues a scene, renders it and captures the result. The order of frames
 * on one backend matters: the first is modulated and serves as the reference, and a copy can
 * appear from the second on. Two tests are tables, one of scenes that must get a copy and one of
 * scenes that must not; the others check rounding and how long a copy lives.
 */
#include "engine/render/integration/PixelProbe.h"

#include "media/Texture.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

// A large sprite with a steady tint is drawn from a tinted copy of its texels from its second
// frame on (a scaled one from a copy stretched to its size, faded by SDL). The copy must give
// exactly the pixels that SDL's colour modulation gave in the first frame, and must never be
// used where it would not.
namespace sw {
namespace {

using test::describe;
using test::makeTexture;
using test::pixelAt;

const Color4B kWhite{255, 255, 255, 255};
const Color4B kDusk{106, 100, 128, 255};
// Alpha 110 makes this tint fade the sprite as well as colour it; kDusk only colours.
const Color4B kLantern{242, 181, 74, 110};

// Partly transparent texels only, outside the frame.
const Rect kSoftTexels(160, 10, 40, 30);

// Where the sprite's picture sits in the sheet, in texels (y down).
constexpr int kFrameX = 30, kFrameY = 20, kFrameW = 120, kFrameH = 80;

// Opaque texels of many colours with a clear stripe inside the frame; the rest of the sheet
// partly transparent in many degrees, so reading outside the frame changes the picture or the
// decision, and a piece of it stands for a soft glow.
Color4B sheetTexel(int x, int y) {
    // The upper bounds are exclusive: the frame covers columns 30 to 149 and rows 20 to 99.
    const bool inFrame = x >= kFrameX && x < kFrameX + kFrameW && y >= kFrameY && y < kFrameY + kFrameH;
    // One step to the right changes red by 73, green by 29 and blue by 11 (modulo 256), so a
    // picture that is off by a single texel shows up in the comparison.
    const auto r = uint8_t((x * 73 + y * 151) % 256), g = uint8_t((x * 29 + y * 7 + 90) % 256),
               b = uint8_t((x * 11 + y * 97 + 200) % 256);
    if (!inFrame) {
        // The remainder is 0 to 253, so alpha runs from 1 to 254 and is neither clear nor opaque
        // anywhere outside the frame.
        return {r, g, b, uint8_t(1 + (x * 7 + y * 13) % 254)};
    }
    // The clear columns inside the frame are 37, 54, 71, 88, 105, 122 and 139. Their texels keep a
    // colour under the zero alpha, so linear filtering across a stripe's edge mixes that colour
    // into visible pixels.
    return {r, g, b, uint8_t(x % 17 == 3 ? 0 : 255)};
}

// The size is in pixels, so the tests pass the frame size of the viewport they draw with. The
// result can be null, which callers check before they draw.
std::unique_ptr<SdlBackend> offscreen(int width, int height) {
    SdlBackend::Options options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    return SdlBackend::create(options);
}

// Pixels that differ between two frames, and the first of them.
std::string differences(const Image& a, const Image& b) {
    // An empty frame is reported as a difference too, so two failed captures cannot pass for equal
    // pictures.
    if (a.width != b.width || a.height != b.height || a.empty()) {
        return "frames of different sizes";
    }
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Color4B pa = pixelAt(a, x, y), pb = pixelAt(b, x, y);
            // Alpha is left out: only the colour that ends up on the screen has to agree.
            if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) {
                // The count goes up for each differing pixel, but the text is built just for the
                // first, in row order from the top.
                if (count++ == 0) {
                    first = " first at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                            describe(pa) + " against " + describe(pb);
                }
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ;" + first;
}

// The corners of `rect` (design points, y up) showing the sheet texels `texels` (y down).
void spriteCorners(const Rect& rect, const Rect& texels, const Color4B& color, Vertex out[4]) {
    // The divisors are the sheet's size, 256 by 128. Both are powers of two, so whole texel
    // positions stay exact as floats: column 30 gives 0.1171875.
    const float u0 = texels.getMinX() / 256, u1 = texels.getMaxX() / 256;
    const float v0 = texels.getMinY() / 128, v1 = texels.getMaxY() / 128;
    // The corners go bottom left, bottom right, top left, top right. The design's y points up and
    // the sheet's points down, so the bottom corners take v1, the larger v.
    out[0] = {Point(rect.getMinX(), rect.getMinY()), Point(u0, v1), color};
    out[1] = {Point(rect.getMaxX(), rect.getMinY()), Point(u1, v1), color};
    out[2] = {Point(rect.getMinX(), rect.getMaxY()), Point(u0, v0), color};
    out[3] = {Point(rect.getMaxX(), rect.getMaxY()), Point(u1, v0), color};
}

// The backends are locals of the tests, so they are gone before TearDown() releases the textures.
// Only the release test lets go of a texture while its backend is alive.
class SdlTint : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = makeTexture(256, 128, sheetTexel);
        // The backdrop is as large as the 200 by 100 design area and differs from pixel to pixel,
        // so a wrong blend over clear or soft texels is visible. The blue sum reaches 298 and
        // wraps at 256.
        backdrop = makeTexture(200, 100, [](int x, int y) {
            return Color4B{uint8_t(x), uint8_t(y * 2), uint8_t((x + y) % 256), 255};
        });
    }
    void TearDown() override {
        // The release test drops the sheet itself and sets the pointer to null, which keeps it
        // from being released twice.
        if (sheet) {
            sheet->release();
        }
        backdrop->release();
    }

    // The defaults describe a sprite that qualifies for a copy: 120 by 80 texels on as many whole
    // pixels, opaque or clear, with one tint. Each rejected case changes what it needs to lose
    // that.
    struct Scene {
        Rect sprite = Rect(40, 10, kFrameW, kFrameH); // design points
        Rect texels = Rect(kFrameX, kFrameY, kFrameW, kFrameH);
        Color4B color = kDusk;
        std::optional<Color4B> topRight; // the top-right corner's colour when not `color`
        BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        // Not owned: the rectangle has to live until draw() has been called with the scene.
        const Rect* clip = nullptr;
        bool rotated = false; // the picture turned a quarter inside the same rectangle
    };

    // The backdrop, a small untinted piece of the sheet under the sprite, the sprite, and
    // another piece over it: the three pieces of the sheet go to the backend as one batch.
    Image draw(SdlBackend& backend, const Scene& scene, const Viewport& viewport = {1, 0, 0, 200, 100}) {
        Vertex corners[4];
        test::rectCorners(Rect(0, 0, 200, 100), kWhite, corners);
        // The backdrop is drawn without blending and covers the whole design area, so nothing of
        // an earlier frame shows through.
        renderer.addQuad(0, backdrop, corners, BlendFunc::DISABLE);
        if (scene.clip) {
            // The rectangle is copied into the lambda, which runs later, inside render(). It is
            // queued between the backdrop and the sheet's pieces, so the clip is meant for the
            // pieces.
            renderer.addCustom(1, [clip = *scene.clip](Renderer& r) { r.setScissorRect(clip); });
        }
        spriteCorners(Rect(30, 5, 30, 30), Rect(160, 10, 30, 30), kWhite, corners);
        renderer.addQuad(2, sheet, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        spriteCorners(scene.sprite, scene.texels, scene.color, corners);
        // Index 3 is the top-right corner in the order spriteCorners() fills.
        corners[3].color = scene.topRight.value_or(scene.color);
        if (scene.rotated) {
            // Each corner takes the texture position of its neighbour, bottom left from bottom
            // right and so on round, which turns the picture clockwise. The first value is saved
            // because it is overwritten before the top-left corner needs it.
            const Point first = corners[0].uv;
            corners[0].uv = corners[1].uv;
            corners[1].uv = corners[3].uv;
            corners[3].uv = corners[2].uv;
            corners[2].uv = first;
        }
        renderer.addQuad(3, sheet, corners, scene.blend);
        spriteCorners(Rect(100, 40, 40, 30), Rect(kFrameX, kFrameY, 40, 30), kWhite, corners);
        renderer.addQuad(4, sheet, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        renderer.render(&backend, viewport, {0, 0, 0, 255});
        // The capture comes straight after render(), with no present() between them.
        return backend.capturePixels();
    }

    Renderer renderer;
    Texture* sheet = nullptr;
    Texture* backdrop = nullptr;
};

// Runs through scenes that must switch to a copy in the second frame: drawn texel for texel,
// stretched or shrunk, faded, clipped and letterboxed. A stretched copy is accepted here for
// opaque texels, for nearest filtering, or for soft texels that are faded.
TEST_F(SdlTint, TintedCopyGivesTheModulatedPixels) {
    // The first clip cuts through the sprite, 60 to 130 across within 40 to 160. The wide one
    // spans 20 to 170 and 5 to 95 and so encloses the glow at 30 to 160 and 10 to 91, which leaves
    // the stretched copy whole.
    const Rect clip(60, 20, 70, 50), wideClip(20, 5, 150, 90);
    const Rect opaqueTexels(kFrameX, kFrameY, kFrameW, kFrameH);
    // Columns 33 to 69 include the clear columns 37 and 54, which nearest filtering does not mix
    // with their neighbours.
    const Rect fewTexels(kFrameX + 3, kFrameY + 5, 37, 19);
    // Columns 38 to 53 lie between the clear columns 37 and 54, so all of these texels are opaque.
    const Rect opaqueOnly(38, kFrameY, 16, 12); // between two clear columns
    struct Case {
        const char* name;
        Color4B color;
        Rect sprite;
        const Rect* clip;
        // Scale, left and top offset, then the frame's width and height in pixels. With {1, 10, 0,
        // 220, 100} the 200-point design has a bar of 10 pixels on either side.
        Viewport viewport;
        Rect texels = Rect(kFrameX, kFrameY, kFrameW, kFrameH);
        bool nearest = false; // the texture's filter: linear unless set
    } cases[] = {
        {"dusk", kDusk, Rect(40, 10, kFrameW, kFrameH), nullptr, {1, 0, 0, 200, 100}},
        {"red only", {255, 0, 0, 255}, Rect(40, 10, kFrameW, kFrameH), nullptr, {1, 0, 0, 200, 100}},
        {"black", {0, 0, 0, 255}, Rect(40, 10, kFrameW, kFrameH), nullptr, {1, 0, 0, 200, 100}},
        {"one below white",
         {255, 255, 254, 255},
         Rect(40, 10, kFrameW, kFrameH),
         nullptr,
         {1, 0, 0, 200, 100}},
        {"clipped", kDusk, Rect(40, 10, kFrameW, kFrameH), &clip, {1, 0, 0, 200, 100}},
        {"partly outside the frame", kDusk, Rect(-50, 40, kFrameW, kFrameH), nullptr, {1, 0, 0, 200, 100}},
        {"letterboxed", kDusk, Rect(40, 10, kFrameW, kFrameH), nullptr, {1, 10, 0, 220, 100}},
        {"stretched, opaque texels",
         kDusk,
         Rect(40, 10, kFrameW, kFrameH),
         nullptr,
         {1, 0, 0, 200, 100},
         opaqueOnly},
        {"stretched, nearest",
         kDusk,
         Rect(40, 10, kFrameW, kFrameH),
         nullptr,
         {1, 0, 0, 200, 100},
         fewTexels,
         true},
        {"shrunk, nearest", kDusk, Rect(20, 10, 101, 67), nullptr, {1, 0, 0, 200, 100}, opaqueTexels, true},
        {"soft glow, faded", kLantern, Rect(30, 10, 130, 81), nullptr, {1, 0, 0, 200, 100}, kSoftTexels},
        {"soft glow, faded, nearest",
         kLantern,
         Rect(30, 10, 130, 81),
         nullptr,
         {1, 0, 0, 200, 100},
         kSoftTexels,
         true},
        {"soft glow, faded, untinted",
         {255, 255, 255, 110},
         Rect(30, 10, 130, 81),
         nullptr,
         {1, 0, 0, 200, 100},
         kSoftTexels},
        {"soft glow, faded, clipped around it",
         kLantern,
         Rect(30, 10, 130, 81),
         &wideClip,
         {1, 0, 0, 200, 100},
         Rect(165, 15, 30, 20)},
        {"stretched by the viewport",
         kDusk,
         Rect(40, 10, kFrameW, kFrameH),
         nullptr,
         {2, 0, 0, 400, 200},
         opaqueTexels,
         true},
        {"stretched, letterboxed",
         kLantern,
         Rect(30, 10, 130, 81),
         nullptr,
         {1, 10, 0, 220, 100},
         kSoftTexels},
    };
    for (const Case& c : cases) {
        // A new backend for each case has no copies and no tint seen before, so the counts below
        // start from zero.
        auto backend = offscreen(c.viewport.frameWidth, c.viewport.frameHeight);
        ASSERT_NE(backend, nullptr);
        // The cases share one sheet, so the filter is set both ways each time and does not carry
        // over from the case before.
        sheet->setAntiAlias(!c.nearest);
        Scene scene;
        scene.color = c.color;
        scene.sprite = c.sprite;
        scene.texels = c.texels;
        scene.clip = c.clip;
        // The reference: with no earlier frame to compare the tint with, this one is drawn by
        // colour modulation.
        const Image modulated = draw(*backend, scene, c.viewport);
        EXPECT_EQ(backend->tintedCopyCount(), 0u) << c.name << ": a tint seen once may be animating";
        const Image copied = draw(*backend, scene, c.viewport);
        EXPECT_EQ(backend->tintedCopyCount(), 1u) << c.name;
        EXPECT_EQ(differences(copied, modulated), "") << c.name;
        // The second frame is the one in which the copy appears; the third draws from a copy that
        // is already there.
        EXPECT_EQ(differences(draw(*backend, scene, c.viewport), modulated), "") << c.name << ", third frame";
    }
}

// Comparing frames shows only that both ways agree. This test computes the expected colour itself,
// to pin the rounding down.
TEST_F(SdlTint, TintedTexelsTruncateLikeModulation) {
    auto backend = offscreen(200, 100);
    ASSERT_NE(backend, nullptr);
    Scene scene;
    draw(*backend, scene);
    // The second frame is the one looked at, and the count below confirms that it has a copy
    // behind it.
    const Image image = draw(*backend, scene);
    ASSERT_EQ(backend->tintedCopyCount(), 1u);
    // The sprite's top-left pixel is (40, 10) and shows the frame's first texel.
    const int px = 70, py = 40;
    // Pixel (70, 40) shows texel (60, 50), whose colour is 154, 132, 78. The column is not a clear
    // one (60 % 17 is 9), and the pixel lies clear of the two small pieces drawn under and over
    // the sprite.
    const Color4B texel = sheetTexel(kFrameX + (px - 40), kFrameY + (py - 10));
    ASSERT_EQ(texel.a, 255);
    // Integer division drops the fraction: green is 132 * 100 / 255 = 51.76, expected as 51, where
    // rounding would give 52. Red comes to 64 and blue to 39.
    const Color4B expected{uint8_t(texel.r * kDusk.r / 255), uint8_t(texel.g * kDusk.g / 255),
                           uint8_t(texel.b * kDusk.b / 255), 255};
    // The tolerance is 0, since being one off is exactly the error looked for.
    EXPECT_TRUE(test::rgbNear(pixelAt(image, px, py), expected, 0));
}

// Each scene departs from one that gets a copy. Besides matching the first frame, the count must
// stay at zero, so a copy that happens to look right fails as well.
TEST_F(SdlTint, CopyIsNotUsedWhereItWouldChangePixels) {
    struct Case {
        const char* name;
        Scene scene;
        Viewport viewport = {1, 0, 0, 200, 100};
    } cases[] = {
        {"partly transparent texels",
         [] {
             Scene s;
             s.texels = Rect(kFrameX + 10, kFrameY - 1, kFrameW, kFrameH); // one row above the frame
             return s;
         }()},
        {"stretched, partly transparent texels, opaque",
         [] {
             Scene s;
             s.texels = kSoftTexels;
             return s;
         }()},
        {"linearly stretched over clear texels, opaque",
         [] {
             Scene s;
             // The same shrunken size gets a copy with nearest filtering in the test above. The
             // linear filter blends the clear stripes into their neighbours, and the sprite is not
             // faded.
             s.sprite = Rect(20, 10, 101, 67);
             return s;
         }()},
        {"stretched, partly outside the frame",
         [] {
             Scene s;
             // The sprite starts 20 points left of the frame, and 60 by 40 texels are stretched to
             // twice their size.
             s.sprite = Rect(-20, 10, kFrameW, kFrameH);
             s.texels = Rect(kFrameX, kFrameY, kFrameW / 2, kFrameH / 2);
             return s;
         }()},
        {"stretched, partly clipped",
         [] {
             // Static because the scene keeps only a pointer, which has to stay valid after this
             // lambda has returned.
             static const Rect clip(60, 20, 70, 50);
             Scene s;
             s.texels = Rect(kFrameX, kFrameY, kFrameW / 2, kFrameH / 2);
             s.clip = &clip;
             return s;
         }()},
        {"stretched and flipped",
         [] {
             Scene s;
             // The negative width starts at column 90 and runs back to 30, which mirrors the left
             // half of the frame.
             s.texels = Rect(kFrameX + kFrameW / 2, kFrameY, -kFrameW / 2, kFrameH / 2);
             return s;
         }()},
        {"stretched, half a pixel off",
         [] {
             Scene s;
             // Half a point is half a pixel at scale 1, so the stretched edges fall between pixel
             // rows.
             s.sprite = Rect(40, 10.5f, kFrameW, kFrameH);
             s.texels = Rect(kFrameX, kFrameY, kFrameW / 2, kFrameH / 2);
             return s;
         }()},
        {"stretched too large for a copy",
         [] {
             Scene s;
             s.color = kLantern;
             // At scale 8 the 120 by 80 sprite covers 960 by 640 pixels. The tint and texels are
             // those that do get a copy at smaller sizes.
             s.texels = kSoftTexels;
             return s;
         }(),
         {8, 0, 0, 1600, 800}},
        {"half a pixel off",
         [] {
             Scene s;
             s.sprite = Rect(40.5f, 10, kFrameW, kFrameH);
             return s;
         }()},
        {"flipped",
         [] {
             Scene s;
             s.texels = Rect(kFrameX + kFrameW, kFrameY, -kFrameW, kFrameH);
             return s;
         }()},
        {"turned inside the rectangle",
         [] {
             Scene s;
             // A square keeps the turned picture at one texel per pixel, so size alone cannot give
             // the turn away; only the corners' texture positions do.
             s.sprite = Rect(40, 10, kFrameH, kFrameH);
             s.texels = Rect(kFrameX, kFrameY, kFrameH, kFrameH);
             s.rotated = true;
             return s;
         }()},
        {"one corner another colour",
         [] {
             Scene s;
             // One less in blue, at a single corner: the four corners must be compared exactly,
             // not just the first one.
             s.topRight = Color4B{106, 100, 127, 255};
             return s;
         }()},
        {"with opacity",
         [] {
             Scene s;
             s.color = {106, 100, 128, 200};
             return s;
         }()},
        {"additive",
         [] {
             Scene s;
             s.blend = BlendFunc::ADDITIVE;
             return s;
         }()},
        {"small",
         [] {
             Scene s;
             // Texel for texel like the default scene, but only 60 by 60 pixels.
             s.sprite = Rect(40, 10, 60, 60);
             s.texels = Rect(kFrameX, kFrameY, 60, 60);
             return s;
         }()},
        {"untinted",
         [] {
             Scene s;
             // White leaves the texels as they are, so a copy at their own size would gain
             // nothing.
             s.color = kWhite;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        auto backend = offscreen(c.viewport.frameWidth, c.viewport.frameHeight);
        ASSERT_NE(backend, nullptr);
        const Image first = draw(*backend, c.scene, c.viewport);
        // Goes on to a third frame, so that a copy made one frame late is noticed too.
        for (int frame = 2; frame <= 3; ++frame) {
            EXPECT_EQ(differences(draw(*backend, c.scene, c.viewport), first), "")
                << c.name << ", frame " << frame;
            EXPECT_EQ(backend->tintedCopyCount(), 0u) << c.name << ", frame " << frame;
        }
    }
}

TEST_F(SdlTint, CopyFollowsTheTintAndGoesWithIt) {
    // Both scenes differ only in the tint, so a copy kept from the dusk frames would show up as
    // wrong colours in the red ones.
    Scene dusk, red;
    red.color = {255, 40, 40, 255};
    // Red through colour modulation, on a backend of its own (gone before the next takes
    // the textures over).
    const Image reference = draw(*offscreen(200, 100), red);
    auto backend = offscreen(200, 100);
    ASSERT_NE(backend, nullptr);
    draw(*backend, dusk);
    draw(*backend, dusk);
    ASSERT_EQ(backend->tintedCopyCount(), 1u);

    // A new tint is drawn right away, the old copy goes once a frame has passed without it.
    EXPECT_EQ(differences(draw(*backend, red), reference), "") << "first frame of the new tint";
    EXPECT_EQ(differences(draw(*backend, red), reference), "") << "second frame of the new tint";
    // One copy, not two: the second red frame made its own, and the dusk copy had by then gone
    // unused for a frame.
    EXPECT_EQ(backend->tintedCopyCount(), 1u) << "the red copy only";

    // A tint that changes every frame never gets a copy.
    auto animated = offscreen(200, 100);
    ASSERT_NE(animated, nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        Scene scene;
        // Red goes from 100 to 104, one step a frame, so no tint is seen twice even though the
        // changes are tiny.
        scene.color = {uint8_t(100 + frame), 100, 128, 255};
        draw(*animated, scene);
        EXPECT_EQ(animated->tintedCopyCount(), 0u) << "frame " << frame;
    }

    // Nor does a sprite that has gone keep its copy.
    Vertex corners[4];
    test::rectCorners(Rect(0, 0, 200, 100), kWhite, corners);
    renderer.addQuad(0, backdrop, corners, BlendFunc::DISABLE);
    // These two frames leave the sheet out altogether. The backdrop is drawn in white and gets no
    // copy of its own, so the count can fall to zero.
    renderer.render(backend.get(), {1, 0, 0, 200, 100}, {0, 0, 0, 255});
    renderer.addQuad(0, backdrop, corners, BlendFunc::DISABLE);
    renderer.render(backend.get(), {1, 0, 0, 200, 100}, {0, 0, 0, 255});
    EXPECT_EQ(backend->tintedCopyCount(), 0u);
}

TEST_F(SdlTint, ReleasingTheTextureDropsItsCopies) {
    auto backend = offscreen(200, 100);
    ASSERT_NE(backend, nullptr);
    Scene scene;
    draw(*backend, scene);
    draw(*backend, scene);
    ASSERT_EQ(backend->tintedCopyCount(), 1u);
    sheet->release();
    sheet = nullptr;
    // Checked before another frame is drawn: the release itself has to drop the copy, as its
    // source texels are gone.
    EXPECT_EQ(backend->tintedCopyCount(), 0u);
    EXPECT_EQ(backend->uploadedTextureCount(), 1u) << "the backdrop";
    Vertex corners[4];
    test::rectCorners(Rect(0, 0, 200, 100), kWhite, corners);
    renderer.addQuad(0, backdrop, corners, BlendFunc::DISABLE);
    // One more frame without the sheet checks that nothing left over from the released texture
    // brings a copy back.
    renderer.render(backend.get(), {1, 0, 0, 200, 100}, {0, 0, 0, 255});
    EXPECT_EQ(backend->tintedCopyCount(), 0u);
}

} // namespace
} // namespace sw
