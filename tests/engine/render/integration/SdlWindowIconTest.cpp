#include "render/sdl/SdlBackend.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

// The window's icon comes from the resource root. SDL's dummy video driver (set for every
// suite) keeps no icon to read back, so these check what the backend reads and reports; the
// install suite checks the icon on a real X window.
namespace sw {
namespace {

std::string pngBytes() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 150, 60, 255));
    test::TempDir dir;
    const std::string path = dir.path() + "icon.png";
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    std::string bytes(size_t(SDL_RWsize(in)), '\0');
    SDL_RWread(in, bytes.data(), 1, bytes.size());
    SDL_RWclose(in);
    return bytes;
}

struct IconCase {
    const char* name;
    std::string icon;                 // the option
    std::optional<std::string> bytes; // what the root holds as icon.png; none: no file
    const char* logged;               // "" when nothing may be logged
};

TEST(SdlWindowIcon, TheWindowOpensWhateverTheIconFileHolds) {
    const IconCase cases[] = {
        {"a PNG", "icon.png", pngBytes(), ""},
        {"no file", "icon.png", std::nullopt, "icon.png: file not found"},
        {"not a picture", "icon.png", std::string("not a picture at all"), "no window icon: "},
        {"an empty file", "icon.png", std::string(), "no window icon: "},
        {"no icon asked for", "", std::nullopt, ""},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        if (c.bytes) {
            root.write("icon.png", *c.bytes);
        }
        FileUtils::instance().setResourceRoot(root.path());
        test::LogCapture log;
        SdlBackend::Options options;
        options.width = 200;
        options.height = 100;
        options.icon = c.icon;
        auto backend = SdlBackend::create(options);
        ASSERT_NE(backend, nullptr);
        EXPECT_NE(backend->getWindow(), nullptr);
        if (*c.logged) {
            // The line names the file it looked for, so a player can tell what is missing.
            EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines()[0]);
            EXPECT_TRUE(log.contains(root.path() + "icon.png"));
        } else {
            EXPECT_FALSE(log.contains("icon")) << log.lines()[0];
        }
        backend.reset();
        FileUtils::instance().reset();
    }
}

} // namespace
} // namespace sw
