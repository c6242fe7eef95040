#pragma once

// Header-only: the scroll-menu, pixel and cooldown suites share it.

#include "AudioEngine.h"
#include "ObjectFactory.h"
#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "kx/language/LanguageFixture.h"
#include "media/BitmapFontCache.h"
#include "media/TextureCache.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"
#include "system/AudioPlayer.h"
#include "system/RecordingAudioBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {

// A headless engine over a temporary resource root with an English and a "Russian" pack,
// the recording audio backend, and a check that nothing made in the test outlives it.
class MenuTest : public EngineTest {
protected:
    MenuTest() { _checkLeaks = true; }

    void SetUp() override {
        Factory::shared(); // its type table lives for the process
        EngineTest::SetUp();
        _root.attach();
        _root.writePacks({{"id", {"en", "ru"}}, {"play", {"Play", "Igrat"}}, {"shop", {"Shop", "Lavka"}}});
        _root.writeSettings("default=\"en\"");
        _root.reload();
    }

    // A solid PNG under the resource root; returns `relative`.
    std::string writePng(const std::string& relative, int w, int h,
                         Color4B fill = {255, 255, 255, 255}) const {
        const std::filesystem::path full = std::filesystem::path(_root.dir().path()) / "content" / relative;
        std::filesystem::create_directories(full.parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
        EXPECT_EQ(IMG_SavePNG(surface, full.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        return relative;
    }

    std::string write(const std::string& relative, const std::string& contents) const {
        _root.dir().write("content/" + relative, contents);
        return relative;
    }

    // A bitmap font whose glyphs "A" and "B" are 8 × 10 blocks advancing 10 on lines 12 high.
    std::string writeBlockFont(const std::string& fnt) const {
        const std::string page = std::filesystem::path(fnt).replace_filename("blocks.png").string();
        writePng(page, 32, 16);
        return write(fnt, "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1\n"
                          "page id=0 file=\"blocks.png\"\n"
                          "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10 page=0\n"
                          "char id=66 x=10 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10 page=0\n");
    }

    // The effects played so far, as paths relative to the resource root.
    std::vector<std::string> playedEffects() const {
        const std::string root = _root.dir().path() + "content/";
        std::vector<std::string> paths;
        auto& backend = static_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
        for (const AudioCall& call : backend.calls()) {
            if (call.op == AudioOp::PlayEffect) {
                paths.push_back(call.path.starts_with(root) ? call.path.substr(root.size()) : call.path);
            }
        }
        return paths;
    }

    LanguageRoot _root;
};

} // namespace sw::test
