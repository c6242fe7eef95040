#pragma once

#include "common/Picture.h"
#include "media/Texture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace sw::tools::test {

// A picture whose every pixel differs from its neighbours, transparent outside `opaque`, so
// a frame copied from the wrong place or turned the wrong way cannot match.
inline Image patterned(int width, int height, PixelRect opaque, uint8_t tag) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    for (int y = opaque.y; y < opaque.y + opaque.height; ++y) {
        for (int x = opaque.x; x < opaque.x + opaque.width; ++x) {
            uint8_t* p = &image.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = uint8_t(x * 13 + y * 3);
            p[1] = uint8_t(y * 17 + x);
            p[2] = tag;
            p[3] = 255;
        }
    }
    return image;
}

inline std::string writePng(const sw::test::TempDir& dir, const std::string& relative, const Image& image) {
    const std::string path = dir.write(relative, "");
    std::string error;
    EXPECT_TRUE(savePng(image, path, &error)) << error;
    return path;
}

inline std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

} // namespace sw::tools::test
