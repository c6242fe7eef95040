#pragma once

#include <string>

struct SDL_Surface;

namespace sw {
struct Image;
}

namespace sw::tools {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Loads an SVG drawing, rasterised at `scale` times its own size, or a PNG picture as it is.
// Pixels are RGBA with straight alpha. On failure `error` says why (without the path).
bool loadPicture(const std::string& path, double scale, Image& out, std::string* error);
// Converts and frees `surface` (null: fails with the SDL_image error).
bool takeSurface(SDL_Surface* surface, Image& out, std::string* error);
bool savePng(const Image& image, const std::string& path, std::string* error);
// Rasterises an SVG drawing held in memory at its own size.
bool rasteriseSvg(const std::string& svg, Image& out, std::string* error);
// Baseline JPEG at `quality` (1-100); alpha is dropped.
bool saveJpeg(const Image& image, const std::string& path, int quality, std::string* error);

// True for the file names loadPicture takes (".svg" or ".png", any case).
bool isPictureFile(const std::string& path);

// The smallest rectangle holding every pixel with non-zero alpha; empty size when none.
PixelRect opaqueBounds(const Image& image);
Image crop(const Image& image, const PixelRect& rect);
// Copies `source` into `target` at (x, y); turned 90° clockwise when `rotated`.
void blit(Image& target, const Image& source, int x, int y, bool rotated = false);
// Repeats the outermost pixels of `rect` `count` times outwards, so linear filtering at a
// frame's edge samples the frame and not its neighbour.
void extrude(Image& image, const PixelRect& rect, int count);
// Source-over compositing of `source` onto `target` at (x, y), straight alpha on both sides.
void composite(Image& target, const Image& source, int x, int y);

} // namespace sw::tools
