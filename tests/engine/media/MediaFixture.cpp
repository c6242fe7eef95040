/*
 * Runs each media test between two engine resets, with a private temporary directory as the
 * resource root, and creates the images and text files that the tests then load from it. The write
 * helpers return the relative path, so a call can sit directly inside a load call.
 */
#include "MediaFixture.h"

#include "core/Reset.h"
#include "support/FixtureFiles.h"
#include "system/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace sw::test {

namespace {

SDL_Surface* solidSurface(int w, int h, Color4B fill) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
    return surface;
}

} // namespace

void MediaTest::SetUp() {
    resetEngine();
    FileUtils::instance().setResourceRoot(_dir.path());
    // Counting starts after the reset and is checked after the next one, so objects held by engine
    // caches during the test are not taken for leaks.
    _live.start();
}

void MediaTest::TearDown() {
    resetEngine();
    _live.expectNoneLeaked();
}

std::string MediaTest::writePng(const std::string& relative, int w, int h, Color4B fill) const {
    return test::writePng(_dir.path(), relative, w, h, fill);
}

std::string MediaTest::writeJpeg(const std::string& relative, int w, int h) const {
    std::filesystem::path full = std::filesystem::path(_dir.path()) / relative;
    // IMG_SaveJPG does not create directories, so a nested relative path needs its parents first.
    std::filesystem::create_directories(full.parent_path());
    SDL_Surface* surface = solidSurface(w, h, {30, 120, 200, 255});
    EXPECT_EQ(IMG_SaveJPG(surface, full.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return relative;
}

std::string MediaTest::write(const std::string& relative, const std::string& contents) const {
    _dir.write(relative, contents);
    return relative;
}

} // namespace sw::test
