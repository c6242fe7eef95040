/*
 * Draws quads through a Renderer into an off-screen SdlBackend and compares single pixels of the
 * captured frame with colours worked out by hand. In the fixture, quad() only queues a command,
 * draw() renders the queue over a clear colour and reads the frame back, and at() finds the pixel
 * under a design point. The tests count on render() using up the queue, so a quad needed in two
 * frames is queued twice. The later tests check the upkeep around drawing: filter changes,
 * screenshots, logged failures, and which backend holds a texture's upload. Textures come from the
 * helpers with a count of 1, so the test that makes one must release it.
 */
#include "engine/render/integration/PixelProbe.h"

#include "media/Texture.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace sw {
namespace {

using test::makeSolidTexture;
using test::makeTexture;
using test::pixelAt;
using test::rectCorners;
using test::rgbNear;

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kBlack{0, 0, 0, 255};
// Also what additive green over red gives, which the clip test uses to spot the inner box.
const Color4B kYellow{255, 255, 0, 255};

// Gives null when the backend refuses the size, so callers assert on the result before drawing.
std::unique_ptr<SdlBackend> offscreen(int width, int height) {
    SdlBackend::Options options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    return SdlBackend::create(options);
}

// A 200 x 100 frame showing a 200 x 100 design at scale 1.
class SdlOffscreen : public ::testing::Test {
protected:
    void SetUp() override {
        backend = offscreen(200, 100);
        ASSERT_NE(backend, nullptr);
        // One texel per pixel: the software renderer drops the clipped part of a stretched
        // texture when less than a texel of it shows.
        white = makeSolidTexture(kWhite, 200, 100);
    }
    // Runs before the fixture's members are destroyed, so the texture is released while `backend`
    // still exists.
    void TearDown() override { white->release(); }

    // Every quad gets z 0 unless told otherwise, so quads and custom commands of one test run in
    // the order they were added.
    void quad(const Rect& rect, const Color4B& color, Texture* texture,
              const BlendFunc& blend = BlendFunc::ALPHA_NON_PREMULTIPLIED, float z = 0) {
        Vertex corners[4];
        rectCorners(rect, color, corners);
        renderer.addQuad(z, texture, corners, blend);
    }
    // With the default clear colour, a blue pixel means that nothing was drawn there.
    Image draw(const Color4B& clear = kBlue) {
        renderer.render(backend.get(), viewport, clear);
        return backend->capturePixels();
    }
    // The pixel under a design point of `viewport`.
    Color4B at(const Image& image, float x, float y) const {
        // Design y grows upwards and image rows grow downwards, so (40, 25) is read from row 75 of
        // the 100. The casts cut the fraction off and so pick the pixel that contains the point.
        Point px = viewport.designToPixel(Point(x, y));
        return pixelAt(image, int(px.x), int(px.y));
    }

    std::unique_ptr<SdlBackend> backend;
    Renderer renderer;
    // Scale 1 and no offsets: design points and pixels differ only in the direction of y.
    Viewport viewport{1, 0, 0, 200, 100};
    Texture* white = nullptr;
};

// The rectangle spans x 20 to 60 and y 10 to 40. The probes sit one unit to either side of its
// edges, so a shift of two pixels or a flipped y fails.
TEST_F(SdlOffscreen, QuadCoversItsDesignRectangleWithYUp) {
    quad(Rect(20, 10, 40, 30), kRed, white);
    Image image = draw();
    ASSERT_EQ(image.width, 200);
    struct Probe {
        float x, y;
        Color4B expected;
    } probes[] = {
        {21, 11, kRed},  {59, 39, kRed},  {40, 25, kRed},  // inside, near both corners
        {19, 25, kBlue}, {61, 25, kBlue},                  // left and right of it
        {40, 9, kBlue},  {40, 41, kBlue}, {40, 80, kBlue}, // below and above: y grows upwards
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(rgbNear(at(image, p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;
    }
    // Reads the image without the viewport, so a mistake shared by drawing and designToPixel()
    // cannot hide a flipped frame.
    EXPECT_TRUE(rgbNear(pixelAt(image, 40, 100 - 25), kRed)) << "row 0 is the top of the frame";
}

// (118, 68) and (82, 32) lie inside the square before it is turned but outside the diamond, since
// 18 + 18 is more than 28.3. They fail if only the bounding box or the unturned square is filled.
TEST_F(SdlOffscreen, RotatedQuadCoversItsDiamond) {
    // A 40 x 40 square around (100, 50) turned by 45 degrees: a diamond of half-diagonal 28.3.
    Vertex corners[4];
    rectCorners(Rect(-20, -20, 40, 40), kWhite, corners);
    const float c = std::cos(float(M_PI) / 4), s = std::sin(float(M_PI) / 4);
    for (Vertex& v : corners) {
        Point p = v.position;
        // Turns the corner about the origin, then moves it to (100, 50). Corner (-20, -20) becomes
        // (-28.3, 0) and lands at (71.7, 50), the left tip of the diamond.
        v.position = Point(100 + p.x * c + p.y * s, 50 - p.x * s + p.y * c);
    }
    renderer.addQuad(0, white, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    Image image = draw();
    struct Probe {
        float x, y;
        Color4B expected;
    } probes[] = {
        {100, 50, kWhite}, {125, 50, kWhite}, {100, 75, kWhite}, {76, 50, kWhite},
        {118, 68, kBlue},  {82, 32, kBlue},   {131, 50, kBlue},  {100, 20, kBlue},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(rgbNear(at(image, p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;
    }
}

// Texture and vertex colour multiply channel by channel, alpha included, and the result is blended
// over blue. For "both alphas", 128 * 128 / 255 is 64, which leaves red 64 and blue 255 - 64 =
// 191. For "tint grey", 200 * 128 / 255 gives 100. A null texture paints the plain vertex colour.
TEST_F(SdlOffscreen, VertexColoursModulateTextureAndOpacity) {
    Texture* grey = makeSolidTexture({200, 200, 200, 255});
    Texture* halfClear = makeSolidTexture({255, 255, 255, 128});
    struct Case {
        const char* name;
        Texture* texture;
        Color4B vertexColor;
        Color4B expected; // over blue
    } cases[] = {
        {"tint white", white, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"tint grey", grey, {255, 128, 0, 255}, {200, 100, 0, 255}},
        {"half opacity", white, {0, 255, 0, 128}, {0, 128, 127, 255}},
        {"texture alpha", halfClear, {255, 0, 0, 255}, {128, 0, 127, 255}},
        {"both alphas", halfClear, {255, 0, 0, 128}, {64, 0, 191, 255}},
        {"untextured", nullptr, {255, 255, 0, 255}, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        quad(Rect(0, 0, 200, 100), c.vertexColor, c.texture);
        // Each draw() clears to blue again, so no case blends over the one before it.
        EXPECT_TRUE(rgbNear(at(draw(), 100, 50), c.expected)) << c.name;
    }
    grey->release();
    halfClear->release();
}

// Source alpha 128 is about a half. Straight alpha gives green 50 + 50 = 100, additive keeps the
// whole target and gives 50 + 100 = 150, and disabled ignores alpha. Adding the source unscaled,
// as a true premultiplied blend does, would give (200, 150, 100); the last case expects the
// straight alpha result instead.
TEST_F(SdlOffscreen, BlendFunctionsMapToTheirEquations) {
    const Color4B background{0, 100, 200, 255};
    const Color4B source{200, 100, 0, 128};
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B expected;
    } cases[] = {
        {"disabled replaces", BlendFunc::DISABLE, {200, 100, 0, 255}},
        {"straight alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, {100, 100, 100, 255}},
        {"additive", BlendFunc::ADDITIVE, {100, 150, 200, 255}},
        {"premultiplied drawn as straight alpha", BlendFunc::ALPHA_PREMULTIPLIED, {100, 100, 100, 255}},
    };
    // The cast gives both list elements the type Texture*; a bare nullptr would keep the list's
    // type from being deduced.
    for (Texture* texture : {white, static_cast<Texture*>(nullptr)}) {
        for (const Case& c : cases) {
            quad(Rect(0, 0, 200, 100), source, texture, c.blend);
            EXPECT_TRUE(rgbNear(at(draw(background), 100, 50), c.expected))
                << c.name << (texture ? " textured" : " untextured");
        }
    }
}

// The clip changes are queued as custom commands with the same z as the quads, so each one acts on
// the quads added after it. The lambdas hold references to the local boxes, which is fine because
// draw() runs them before this function returns.
TEST_F(SdlOffscreen, ClipRectanglesCanBeSetNestedAndCleared) {
    const Rect outer(20, 10, 100, 60), inner(40, 20, 20, 20);
    renderer.addCustom(0, [&](Renderer& r) { r.setScissorRect(outer); });
    quad(Rect(0, 0, 200, 100), kRed, white);
    // The caller intersects nested boxes; the backend only applies what it is given.
    renderer.addCustom(0, [&](Renderer& r) { r.setScissorRect(inner); });
    // Additive, so the inner box turns yellow only where the red quad was drawn first, and
    // untextured, so that the clip is tried on that path too.
    quad(Rect(0, 0, 200, 100), kGreen, nullptr, BlendFunc::ADDITIVE);
    renderer.addCustom(0, [](Renderer& r) { r.disableScissor(); });
    // Lies wholly outside both boxes, so it shows only if the clip is really gone.
    quad(Rect(150, 0, 50, 100), kWhite, white);
    Image image = draw();

    struct Probe {
        float x, y;
        Color4B expected;
    } probes[] = {
        {50, 30, kYellow}, {41, 21, kYellow}, {59, 39, kYellow}, // inner box
        {30, 30, kRed},    {50, 50, kRed},    {119, 69, kRed},   // outer box only
        {10, 30, kBlue},   {50, 75, kBlue},   {125, 30, kBlue},  // outside both
        {175, 50, kWhite},                                       // after the clip was cleared
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(rgbNear(at(image, p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;
    }
}

// A box of no size must shut everything out and not be taken for "no clip". One probe is at the
// box's own corner, the other well away from it.
TEST_F(SdlOffscreen, EmptyClipDrawsNothing) {
    renderer.addCustom(0, [](Renderer& r) { r.setScissorRect(Rect(50, 50, 0, 0)); });
    quad(Rect(0, 0, 200, 100), kRed, white);
    Image image = draw();
    EXPECT_TRUE(rgbNear(at(image, 50, 50), kBlue));
    EXPECT_TRUE(rgbNear(at(image, 100, 20), kBlue));
}

// The bars must come out black although the clear colour is blue and the white quad reaches far
// past the design area on all sides, so neither may leave the viewport.
TEST(SdlLetterbox, ShowAllKeepsTheBarsBlack) {
    struct Case {
        const char* name;
        int frameWidth, frameHeight;
        float designWidth, designHeight;
    } cases[] = {
        {"4:3 design in a 16:9 frame", 320, 180, 1024, 768},
        {"16:9 design in a 4:3 frame", 240, 180, 1366, 768},
    };
    const Color4B grey{90, 90, 90, 255};
    for (const Case& c : cases) {
        auto backend = offscreen(c.frameWidth, c.frameHeight);
        ASSERT_NE(backend, nullptr);
        // The smaller ratio lets the whole design fit. 1024 x 768 in 320 x 180 takes 180 / 768 =
        // 0.234, is 240 pixels wide and leaves a 40 pixel bar on each side. 1366 x 768 in 240 x
        // 180 takes 240 / 1366 = 0.176 and leaves about 22 rows above and below.
        float scale = std::min(c.frameWidth / c.designWidth, c.frameHeight / c.designHeight);
        Viewport viewport{scale, (c.frameWidth - c.designWidth * scale) / 2,
                          (c.frameHeight - c.designHeight * scale) / 2, c.frameWidth, c.frameHeight};
        Texture* white = makeSolidTexture(kWhite);
        Renderer renderer;
        Vertex corners[4];
        // Far larger than the design area, and its bottom-left quarter in red.
        rectCorners(Rect(-2000, -2000, 6000, 6000), kWhite, corners);
        renderer.addQuad(0, white, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        rectCorners(Rect(0, 0, c.designWidth / 2, c.designHeight / 2), kRed, corners);
        renderer.addQuad(1, white, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        // The box runs from a half to three quarters of the design in both directions, so of the
        // full-size grey quad only that part may show. Rising z values keep the clip between the
        // red quad and the grey one.
        renderer.addCustom(2, [&](Renderer& r) {
            r.setScissorRect(
                Rect(c.designWidth / 2, c.designHeight / 2, c.designWidth / 4, c.designHeight / 4));
        });
        rectCorners(Rect(0, 0, c.designWidth, c.designHeight), grey, corners);
        renderer.addQuad(3, nullptr, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        renderer.render(backend.get(), viewport, kBlue);
        Image image = backend->capturePixels();
        white->release();
        ASSERT_FALSE(image.empty());

        // Takes fractions of the design size, so the same probes serve both cases.
        auto design = [&](float fx, float fy) {
            Point px = viewport.designToPixel(Point(fx * c.designWidth, fy * c.designHeight));
            return pixelAt(image, int(px.x), int(px.y));
        };
        const int w = c.frameWidth, h = c.frameHeight;
        bool sideBars = viewport.offsetX > 0;
        // Two pixels in from the frame's edge, well within bars of 22 pixels or more.
        Color4B bar1 = sideBars ? pixelAt(image, 2, h / 2) : pixelAt(image, w / 2, 2);
        Color4B bar2 = sideBars ? pixelAt(image, w - 3, h / 2) : pixelAt(image, w / 2, h - 3);
        EXPECT_TRUE(rgbNear(bar1, kBlack)) << c.name;
        EXPECT_TRUE(rgbNear(bar2, kBlack)) << c.name;
        EXPECT_TRUE(rgbNear(design(0.02f, 0.02f), kRed)) << c.name;
        EXPECT_TRUE(rgbNear(design(0.48f, 0.48f), kRed)) << c.name;
        EXPECT_TRUE(rgbNear(design(0.52f, 0.48f), kWhite)) << c.name;
        EXPECT_TRUE(rgbNear(design(0.98f, 0.98f), kWhite)) << c.name;
        EXPECT_TRUE(rgbNear(design(0.6f, 0.6f), grey)) << c.name << ": clip in design points";
        EXPECT_TRUE(rgbNear(design(0.8f, 0.6f), kWhite)) << c.name << ": outside the clip";
    }
}

// Opposite corners of the frame are read directly, with nothing queued, so the clear alone must
// reach the edges.
TEST_F(SdlOffscreen, ClearColourFillsTheDesignArea) {
    Image image = draw({10, 20, 30, 255});
    EXPECT_TRUE(rgbNear(pixelAt(image, 0, 0), {10, 20, 30, 255}));
    EXPECT_TRUE(rgbNear(pixelAt(image, 199, 99), {10, 20, 30, 255}));
}

TEST_F(SdlOffscreen, FilterFollowsAntiAliasChanges) {
    // Black left column, white right column, stretched across the frame: linear filtering
    // shades the middle, nearest keeps a hard edge.
    Texture* stripes = makeTexture(2, 2, [](int x, int) { return x == 0 ? kBlack : kWhite; });
    // The texel centres fall at x 50 and 150. At 75 a linear filter is a quarter of the way from
    // black to white, about 63, and at 125 three quarters, about 191. The last step turns the
    // filter back on, so changes must take effect both ways on a texture already uploaded.
    struct Step {
        bool antiAlias;
        Color4B at75, at125;
    } steps[] = {
        {true, {63, 63, 63, 255}, {191, 191, 191, 255}},
        {false, kBlack, kWhite},
        {true, {63, 63, 63, 255}, {191, 191, 191, 255}},
    };
    for (const Step& step : steps) {
        stripes->setAntiAlias(step.antiAlias);
        quad(Rect(0, 0, 200, 100), kWhite, stripes);
        Image image = draw();
        EXPECT_TRUE(rgbNear(at(image, 75, 50), step.at75, 3)) << "anti-alias " << step.antiAlias;
        EXPECT_TRUE(rgbNear(at(image, 125, 50), step.at125, 3)) << "anti-alias " << step.antiAlias;
    }
    stripes->release();
}

TEST_F(SdlOffscreen, ScreenshotIsAReadablePng) {
    test::TempDir dir;
    quad(Rect(0, 0, 100, 100), kRed, white);
    // The frame must be finished first; without one saveScreenshot() fails.
    draw();
    const std::string path = dir.path() + "shot.png";
    ASSERT_TRUE(backend->saveScreenshot(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded surface may have another pixel format; RGBA32 puts the bytes in the order r, g,
    // b, a on any machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 200);
    EXPECT_EQ(rgba->h, 100);
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + 50 * rgba->pitch;
    // Four bytes a pixel: bytes 40 to 43 are pixel 10, in the red left half, and 600 to 603 are
    // pixel 150, in the blue right half.
    EXPECT_TRUE(rgbNear({row[40], row[41], row[42], row[43]}, kRed));
    EXPECT_TRUE(rgbNear({row[600], row[601], row[602], row[603]}, kBlue));
    SDL_FreeSurface(rgba);
}

// The path is bad both times, so the log text tells the two reasons apart: first there is no
// frame, then the file cannot be written. An empty queue is enough for draw() to finish a frame.
TEST_F(SdlOffscreen, ScreenshotFailuresAreReported) {
    test::LogCapture log;
    EXPECT_FALSE(backend->saveScreenshot("/nonexistent-dir/shot.png")) << "no frame yet";
    EXPECT_TRUE(log.contains("no finished frame"));
    draw();
    EXPECT_FALSE(backend->saveScreenshot("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(log.contains("cannot write screenshot '/nonexistent-dir/shot.png'"));
}

// A backend going away clears the texture's handle but leaves its image, from which the next
// backend uploads it again.
TEST_F(SdlOffscreen, TexturesOutliveTheBackendsThatUploadedThem) {
    Texture* red = makeSolidTexture(kRed);
    quad(Rect(0, 0, 200, 100), kWhite, red);
    draw();
    EXPECT_NE(red->getBackendHandle(), nullptr);
    // `white` is not counted, since it has not been drawn: uploading happens on drawing, not on
    // creation.
    EXPECT_EQ(backend->uploadedTextureCount(), 1u);

    backend.reset();
    EXPECT_EQ(red->getBackendHandle(), nullptr);
    EXPECT_FALSE(red->getImage().empty());

    backend = offscreen(200, 100);
    quad(Rect(0, 0, 200, 100), kWhite, red);
    EXPECT_TRUE(rgbNear(at(draw(), 100, 50), kRed));
    red->release();
    EXPECT_EQ(backend->uploadedTextureCount(), 0u) << "a dying texture unregisters itself";
}

// A texture has one backend handle, so drawing it here must take it over from `other`, whose count
// falls to 0 while this one's rises to 1.
TEST_F(SdlOffscreen, TextureUploadedByAnotherLiveBackendIsUploadedAgain) {
    auto other = offscreen(200, 100);
    ASSERT_NE(other, nullptr);
    Texture* green = makeSolidTexture(kGreen);
    quad(Rect(0, 0, 200, 100), kWhite, green);
    renderer.render(other.get(), viewport, kBlue);
    quad(Rect(0, 0, 200, 100), kWhite, green);
    EXPECT_TRUE(rgbNear(at(draw(), 100, 50), kGreen));
    EXPECT_EQ(other->uploadedTextureCount(), 0u);
    EXPECT_EQ(backend->uploadedTextureCount(), 1u);
    green->release();
}

// The quad is left out, so blue shows, and the second frame must not add a second log line. The
// name in the message is the one makeTexture() gives.
TEST_F(SdlOffscreen, TextureWithoutPixelsIsReportedOnceAndSkipped) {
    Texture* dropped = makeSolidTexture(kRed);
    dropped->dropImage();
    test::LogCapture log;
    for (int frame = 0; frame < 2; ++frame) {
        quad(Rect(0, 0, 200, 100), kWhite, dropped);
        EXPECT_TRUE(rgbNear(at(draw(), 100, 50), kBlue));
    }
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("texture 'generated' has no pixels"));
    dropped->release();
}

TEST(SdlBackendCreate, InvalidSizeGivesNullWithALogLine) {
    test::LogCapture log;
    EXPECT_EQ(offscreen(0, 100), nullptr);
    EXPECT_TRUE(log.contains("invalid frame size 0x100"));
}

} // namespace
} // namespace sw
