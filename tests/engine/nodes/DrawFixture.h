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
#include "support/FixtureFiles.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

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

    std::string writePng(const std::string& relative, int w, int h,
                         Color4B fill = {255, 255, 255, 255}) const {
        return test::writePng(_dir.path(), relative, w, h, fill);
    }

    std::string write(const std::string& relative, const std::string& contents) const {
        _dir.write(relative, contents);
        return relative;
    }

    void writeBlockFont(const std::string& fnt, int lineHeight) const {
        test::writeBlockFont(_dir.path(), fnt, lineHeight);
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
