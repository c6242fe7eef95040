#pragma once

// Header-only so the pixel suite can share it.

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "media/BitmapFontCache.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"
#include "render/NullBackend.h"
#include "render/Renderer.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

namespace sw::test {

// A headless engine with a temporary resource root and fresh media caches; every object
// made during the test must be gone once the engine is reset.
class DrawTest : public EngineTest {
protected:
    DrawTest() { _checkLeaks = true; }

    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(_dir.path());
    }

    // A solid PNG under the resource root; returns `relative`.
    std::string writePng(const std::string& relative, int w, int h,
                         Color4B fill = {255, 255, 255, 255}) const {
        std::filesystem::path full = std::filesystem::path(_dir.path()) / relative;
        std::filesystem::create_directories(full.parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
        EXPECT_EQ(IMG_SavePNG(surface, full.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        return relative;
    }

    std::string write(const std::string& relative, const std::string& contents) const {
        _dir.write(relative, contents);
        return relative;
    }

    // A bitmap font whose glyphs "A" and "B" are solid 8 × 10 blocks advancing 10 and hanging
    // 2 below the line top; the space advances 5. Its page is written beside it.
    void writeBlockFont(const std::string& fnt, int lineHeight) const {
        const std::string page = std::filesystem::path(fnt).replace_filename("blocks.png").string();
        writePng(page, 32, 16);
        write(fnt,
              "info face=\"Blocks\" size=10\n"
              "common lineHeight=" +
                  std::to_string(lineHeight) +
                  " base=10 scaleW=32 scaleH=16 pages=1\n"
                  "page id=0 file=\"blocks.png\"\n"
                  "chars count=3\n"
                  "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
                  "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
                  "char id=66 x=10 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n");
    }

    // Autoreleased, like a node: it lives until the pool drains unless something retains it.
    static Texture* solidTexture(int w, int h, Color4B fill = {255, 255, 255, 255}) {
        Image image;
        image.width = w;
        image.height = h;
        image.pixels.resize(std::size_t(w * h * 4));
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = fill.r;
            image.pixels[i + 1] = fill.g;
            image.pixels[i + 2] = fill.b;
            image.pixels[i + 3] = fill.a;
        }
        Texture* texture = Texture::createWithImage(std::move(image));
        texture->autorelease();
        return texture;
    }

    // Visits `root` as the top of a tree and renders the queue into the null backend.
    void render(Node* root) {
        Renderer renderer;
        root->visit(renderer, AffineTransform::IDENTITY, 0);
        renderer.render(&_backend, Viewport{1, 0, 0, 1366, 768}, Color4B(0, 0, 0, 255));
    }

    const std::vector<NullBackend::DrawCall>& drawCalls() const { return _backend.frameDrawCalls(); }
    const Vertex& vertex(int i) const { return _backend.frameVertices()[std::size_t(i)]; }
    int vertexCount() const { return int(_backend.frameVertices().size()); }

    TempDir _dir;
    NullBackend _backend;
};

} // namespace sw::test
