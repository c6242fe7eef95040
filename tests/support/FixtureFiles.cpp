/*
 * Writes small images and a bitmap font for tests to load. The font's page is made by writePng(),
 * whose default white fill turns every glyph rectangle into a solid block. A failed save or write
 * is recorded as a test failure, but the relative path is still returned.
 */
#include "support/FixtureFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sw::test {

std::string writePng(const std::string& root, const std::string& relative, int w, int h, Color4B fill) {
    const std::filesystem::path full = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(full.parent_path());
    // RGBA32 names the byte order in memory, red first, on any endianness; SDL_MapRGBA then packs
    // the fill to suit it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
    EXPECT_EQ(IMG_SavePNG(surface, full.c_str()), 0) << full << ": " << IMG_GetError();
    SDL_FreeSurface(surface);
    return relative;
}

std::string writeBlockFont(const std::string& root, const std::string& fnt, int lineHeight) {
    // Only the file name is replaced, so "fonts/a.fnt" puts the page at "fonts/blocks.png". This
    // call also creates the directory, which the stream below would not do, so it has to come
    // first.
    writePng(root, std::filesystem::path(fnt).replace_filename("blocks.png").string(), 32, 16);
    const std::filesystem::path full = std::filesystem::path(root) / fnt;
    std::ofstream out(full, std::ios::binary);
    // With yoffset 2 and height 10 a block ends at 12, the default line height. The glyphs cover
    // columns 0 to 7 and 10 to 17 of the 32-wide page.
    out << "info face=\"Blocks\" size=10\n"
           "common lineHeight="
        << lineHeight
        << " base=10 scaleW=32 scaleH=16 pages=1\n"
           "page id=0 file=\"blocks.png\"\n"
           "chars count=3\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
           "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
           "char id=66 x=10 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n";
    EXPECT_TRUE(out.good()) << full;
    return fnt;
}

} // namespace sw::test
