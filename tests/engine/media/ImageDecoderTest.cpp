/*
 * Checks that PNG, JPEG and SVG bytes decode into pixels of four bytes each, and how failures are
 * reported. decodeImage() returns false and gives a reason, while loadImageFile() returns an empty
 * image and logs the path.
 */
#include "MediaFixture.h"

#include "media/ImageDecoder.h"
#include "media/Texture.h"
#include "support/LogCapture.h"
#include "system/FileUtils.h"

namespace sw::test {
namespace {

using ImageDecoder = MediaTest;

// Reads through the engine's file lookup, so names relative to the fixture's folder work as well.
std::vector<uint8_t> bytesOf(const std::string& path) {
    return FileUtils::instance().getDataFromFile(path);
}

TEST_F(ImageDecoder, PngKeepsItsSizeAndStraightAlpha) {
    struct Case {
        int w, h;
    };
    // Unequal sides would expose a swapped width and height.
    for (Case c : {Case{1, 1}, Case{37, 5}, Case{3, 64}}) {
        Image image;
        std::string error;
        ASSERT_TRUE(decodeImage(bytesOf(writePng("a.png", c.w, c.h, {200, 100, 50, 128})), image, &error))
            << error;
        EXPECT_EQ(image.width, c.w);
        EXPECT_EQ(image.height, c.h);
        ASSERT_EQ(image.pixels.size(), std::size_t(c.w * c.h * 4));
        // The last pixel is right only if every row was stored at full length. Its 200 must come
        // back unchanged: multiplied by an alpha of 128 it would be about 100.
        const uint8_t* last = &image.pixels[image.pixels.size() - 4];
        EXPECT_EQ(std::vector<uint8_t>(last, last + 4), (std::vector<uint8_t>{200, 100, 50, 128}));
    }
}

TEST_F(ImageDecoder, JpegAndSvgDecodeToTheirSizes) {
    Image jpeg;
    ASSERT_TRUE(decodeImage(bytesOf(writeJpeg("map.jpg", 48, 20)), jpeg, nullptr));
    EXPECT_EQ(jpeg.width, 48);
    EXPECT_EQ(jpeg.height, 20);
    // JPEG has no alpha channel, so the decoder has to fill in opaque.
    EXPECT_EQ(jpeg.pixels[3], 255);

    Image svg;
    write("icon.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="10">)"
                      R"(<rect width="24" height="10" fill="#00ff00"/></svg>)");
    ASSERT_TRUE(decodeImage(bytesOf("icon.svg"), svg, nullptr));
    EXPECT_EQ(svg.width, 24);
    EXPECT_EQ(svg.height, 10);
    // Byte 1 is the green channel of the first pixel.
    EXPECT_EQ(svg.pixels[1], 255);
}

TEST_F(ImageDecoder, GarbageFailsWithAReason) {
    // Covers empty input as well as bytes that match no known format.
    for (std::vector<uint8_t> bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}}) {
        Image image;
        std::string error;
        EXPECT_FALSE(decodeImage(bytes, image, &error));
        EXPECT_TRUE(image.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ImageDecoder, LoadImageFileLogsThePathOfAMissingOrBrokenFile) {
    // This file exists but cannot be decoded, whereas the other path does not exist at all; both
    // must end in an empty image and a logged path.
    write("broken.png", "not a png at all");
    for (const char* path : {"missing.png", "broken.png"}) {
        LogCapture logs;
        EXPECT_TRUE(loadImageFile(path).empty());
        EXPECT_TRUE(logs.contains(path)) << path;
    }
    EXPECT_EQ(loadImageFile(writePng("ok.png", 4, 3)).width, 4);
}

} // namespace
} // namespace sw::test
