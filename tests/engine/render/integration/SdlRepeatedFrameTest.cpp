/*
 * Plays a list of frames on one long-lived backend and checks each image against the same frame
 * drawn by a backend made just for it, along with the number of commands reused. Both go through
 * draw() and the same Renderer but use separate, equal sets of textures, because drawing a texture
 * on a second backend takes its upload away from the first. A change to one set therefore has to
 * be made to the other.
 */
#include "engine/render/integration/PixelProbe.h"

#include "media/Texture.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Off-screen, a frame that begins with the last frame's commands starts from the pixels those
// left instead of drawing them again. Every frame of a run that changes in all the ways a
// frame can change must equal the same frame drawn from nothing on a backend of its own.
namespace sw {
namespace {

using test::differences;
using test::makeTexture;

const Color4B kWhite{255, 255, 255, 255};

std::unique_ptr<SdlBackend> offscreen() {
    SdlBackend::Options options;
    options.offscreen = true;
    options.width = 200;
    options.height = 100;
    return SdlBackend::create(options);
}

// PictureCount sizes the texture arrays and ends the loops over them, so it must stay last.
enum Picture { Backdrop, Discs, Stripes, PictureCount };

// `shade` changes the colours, not the shape.
Texture* makePicture(Picture picture, uint8_t shade = 90) {
    switch (picture) {
    case Backdrop:
        // No two pixels share both red and green, so pixels put back in the wrong place show up.
        return makeTexture(200, 100, [](int x, int y) {
            return Color4B{uint8_t(x), uint8_t(y * 2), uint8_t((x * 3 + y) % 256), 255};
        });
    case Discs:
        // Four soft discs, one in each 32 x 32 tile. Alpha is 255 less the squared distance from
        // the tile's centre: 255 in the middle, 155 at 10 pixels, 0 from 16 on. That gives the
        // blends a wide range of alphas.
        return makeTexture(64, 64, [shade](int x, int y) {
            const int dx = x % 32 - 16, dy = y % 32 - 16;
            const int d = dx * dx + dy * dy;
            return Color4B{uint8_t(x * 4), uint8_t(255 - y * 4), shade, uint8_t(d > 255 ? 0 : 255 - d)};
        });
    default:
        // Two texels stretched over a wide quad make a change of filter plain to see.
        return makeTexture(2, 2, [](int x, int) { return x == 0 ? Color4B{0, 0, 0, 255} : kWhite; });
    }
}

struct Quad {
    Picture picture;
    Rect rect;
    Color4B color = kWhite;
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

// Filled by position in the table below, so the order of the fields matters.
struct Frame {
    const char* name;
    std::vector<Quad> quads;
    std::optional<std::size_t> clipBefore; // index of the quad a clip is set before
    Viewport viewport{1, 0, 0, 200, 100};
    bool stripesAntiAlias = true;
    bool newDiscs = false;  // the discs texture released and made again before this frame
    std::size_t reused = 0; // commands the frame should take from the saved pixels
};

class SdlRepeatedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        for (int p = 0; p < PictureCount; ++p) {
            textures[std::size_t(p)] = makePicture(Picture(p));
            referenceTextures[std::size_t(p)] = makePicture(Picture(p));
        }
    }
    // Releases what the arrays hold now, which includes a discs texture replaced during the run.
    void TearDown() override {
        for (std::size_t p = 0; p < PictureCount; ++p) {
            textures[p]->release();
            referenceTextures[p]->release();
        }
    }

    Image draw(SdlBackend& backend, const Frame& frame, std::array<Texture*, PictureCount>& set) {
        // Set for every frame and on whichever set is drawn, so the filter never depends on
        // earlier frames.
        set[Stripes]->setAntiAlias(frame.stripesAntiAlias);
        float z = 0;
        for (std::size_t i = 0; i < frame.quads.size(); ++i) {
            const Quad& quad = frame.quads[i];
            // An empty optional equals no index, so frames without a clip queue no custom command.
            // Once set, the clip holds for the rest of the frame.
            if (frame.clipBefore == i) {
                renderer.addCustom(z++, [](Renderer& r) { r.setScissorRect(Rect(20, 10, 120, 70)); });
            }
            Vertex corners[4];
            test::rectCorners(quad.rect, quad.color, corners);
            // One texture after another of the same keeps the quads apart as commands.
            renderer.addQuad(z++, set[quad.picture], corners, quad.blend);
        }
        renderer.render(&backend, frame.viewport, {0, 0, 0, 255});
        return backend.capturePixels();
    }

    Renderer renderer;
    std::array<Texture*, PictureCount> textures{};
    std::array<Texture*, PictureCount> referenceTextures{};
};

// Neighbouring frames differ in one respect at a time: a quad moved, tinted, added or dropped, a
// clip, a filter, a remade texture or the viewport. Pixels kept wrongly would show as a
// difference, and pixels needlessly redrawn as a wrong count.
TEST_F(SdlRepeatedFrame, EveryFrameEqualsTheSameFrameDrawnFromNothing) {
    const Quad back{Backdrop, Rect(0, 0, 200, 100), kWhite, BlendFunc::DISABLE};
    const Quad disc{Discs, Rect(30, 20, 64, 64)};
    const Quad tintedDisc{Discs, Rect(30, 20, 64, 64), {255, 120, 40, 200}};
    const Quad stretched{Stripes, Rect(100, 10, 90, 80)};
    // Half clear and additive, so drawing it again over pixels that already hold it would brighten
    // them.
    const Quad glow{Discs, Rect(90, 0, 100, 100), {240, 180, 70, 110}, BlendFunc::ADDITIVE};
    const Quad moved{Stripes, Rect(104, 10, 90, 80)};
    // name, quads, clip before quad, viewport, stripes anti-aliased, discs made again, reused
    const Frame frames[] = {
        {"first", {back, disc, stretched}, {}, {1, 0, 0, 200, 100}, true, false, 0},
        {"same again", {back, disc, stretched}, {}, {1, 0, 0, 200, 100}, true, false, 0},
        {"same a third time", {back, disc, stretched}, {}, {1, 0, 0, 200, 100}, true, false, 3},
        {"last quad moved", {back, disc, moved}, {}, {1, 0, 0, 200, 100}, true, false, 0},
        {"moved again", {back, disc, moved}, {}, {1, 0, 0, 200, 100}, true, false, 0},
        {"middle quad tinted", {back, tintedDisc, moved}, {}, {1, 0, 0, 200, 100}, true, false, 0},
        {"one more quad", {back, tintedDisc, moved, glow}, {}, {1, 0, 0, 200, 100}, true, false, 0},
        {"that again", {back, tintedDisc, moved, glow}, {}, {1, 0, 0, 200, 100}, true, false, 3},
        {"and again", {back, tintedDisc, moved, glow}, {}, {1, 0, 0, 200, 100}, true, false, 4},
        {"one quad fewer", {back, tintedDisc, moved}, {}, {1, 0, 0, 200, 100}, true, false, 0},
        {"clipped", {back, tintedDisc, moved}, 2, {1, 0, 0, 200, 100}, true, false, 0},
        {"clipped again", {back, tintedDisc, moved}, 2, {1, 0, 0, 200, 100}, true, false, 2},
        {"clip gone", {back, tintedDisc, moved}, {}, {1, 0, 0, 200, 100}, true, false, 2},
        {"clip gone again", {back, tintedDisc, moved}, {}, {1, 0, 0, 200, 100}, true, false, 2},
        {"filter changed", {back, tintedDisc, moved}, {}, {1, 0, 0, 200, 100}, false, false, 0},
        {"texture made again", {back, tintedDisc, moved}, {}, {1, 0, 0, 200, 100}, false, true, 0},
        {"letterboxed", {back, tintedDisc, moved}, {}, {0.9f, 10, 5, 200, 100}, false, false, 0},
        {"letterboxed again", {back, tintedDisc, moved}, {}, {0.9f, 10, 5, 200, 100}, false, false, 0},
        {"letterboxed a third time", {back, tintedDisc, moved}, {}, {0.9f, 10, 5, 200, 100}, false, false, 3},
    };
    auto backend = offscreen();
    ASSERT_NE(backend, nullptr);
    for (const Frame& frame : frames) {
        // The new texture can land at the old one's address, so a match by pointer alone could
        // pass it off as unchanged. Shade 200 instead of 90 makes stale pixels visible. The new
        // discs stay for the frames that follow.
        if (frame.newDiscs) {
            textures[Discs]->release();
            textures[Discs] = makePicture(Discs, 200);
            referenceTextures[Discs]->release();
            referenceTextures[Discs] = makePicture(Discs, 200);
        }
        const Image image = draw(*backend, frame, textures);
        // The counts follow a frame behind: three commands seen for the second time give 0, and
        // for the third time 3. With a fourth quad added the count goes 0, 3, 4. Saved pixels
        // serve only when all the commands behind them match, so moving the last of three quads
        // gives 0, not 2. With a clip, just the two quads ahead of it count.
        EXPECT_EQ(backend->reusedCommandCount(), frame.reused) << frame.name;
        // A new backend has no earlier frame to start from, so its image is drawn in full.
        auto fresh = offscreen();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(differences(image, draw(*fresh, frame, referenceTextures)), "") << frame.name;
    }
}

} // namespace
} // namespace sw
