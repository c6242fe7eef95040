#include "OffscreenSheet.h"
#include "core/Director.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "render/sdl/SdlBackend.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// Sprites drawn off-screen at 1366 x 768 by the software renderer: a whole engine frame
// (Director::stepFrame: scheduler, visit, queue, batching, backend) against a raw SDL loop
// drawing the same on the same SDL_Renderer, frame for frame side by side. N sprites from one
// sheet against one SDL_RenderGeometry call: the engine's per-sprite cost on top of
// rasterising; a full-frame backdrop, tinted or not; and a small picture stretched, tinted
// and faded.
namespace {

using bench::kCell;
using bench::kFrameHeight;
using bench::kFrameWidth;
using bench::makeSheet;

// What every scene here shares: the off-screen backend, a director drawing into it, and a raw
// texture for the SDL loop. Derived scenes fill the running scene and draw their raw frame.
class OffscreenScene {
public:
    OffscreenScene() {
        sw::SdlBackend::Options options;
        options.offscreen = true;
        options.width = kFrameWidth;
        options.height = kFrameHeight;
        _backend = sw::SdlBackend::create(options);
    }
    OffscreenScene(const OffscreenScene&) = delete;
    OffscreenScene& operator=(const OffscreenScene&) = delete;

    ~OffscreenScene() {
        if (_backend) {
            sw::Director::getInstance()->reset();
            SDL_DestroyTexture(_rawTexture);
        }
    }

    bool ready() const { return _backend != nullptr; }

    void engineFrame() { sw::Director::getInstance()->stepFrame(1.f / 60); }

protected:
    // The raw texture of `picture`, the engine's texture of it, and a fresh running scene.
    sw::Scene* start(sw::Image picture, const char* name, sw::Texture*& texture) {
        _rawTexture = bench::makeRawTexture(_backend->getRenderer(), picture, _backend->textureFormat());
        texture = sw::Texture::createWithImage(std::move(picture), name);
        sw::Director* director = sw::Director::getInstance();
        director->reset();
        director->setFrameSize(kFrameWidth, kFrameHeight);
        director->setDesignResolutionSize(kFrameWidth, kFrameHeight, sw::ResolutionPolicy::ShowAll);
        director->setRenderBackend(_backend.get());
        sw::Scene* scene = sw::Scene::create();
        director->runWithScene(scene);
        director->applyPendingSceneChanges();
        return scene;
    }

    // Releases the texture (the scene's nodes hold it) and runs the first frame, which uploads
    // it and drains the pool.
    static void finish(sw::Texture* texture) {
        texture->release();
        sw::Director::getInstance()->stepFrame(0);
    }

    SDL_Renderer* clearRaw() {
        SDL_Renderer* r = _backend->getRenderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        return r;
    }

    std::unique_ptr<sw::SdlBackend> _backend;
    SDL_Texture* _rawTexture = nullptr;
};

class SpriteScene : public OffscreenScene {
public:
    explicit SpriteScene(int count) {
        if (!ready()) {
            return;
        }
        sw::Texture* texture = nullptr;
        sw::Scene* scene = start(makeSheet(), "sheet", texture);

        std::vector<sw::SpriteFrame*> frames;
        for (int cell = 0; cell < 64; ++cell) {
            frames.push_back(sw::SpriteFrame::create(
                texture, sw::Rect(float(cell % 8 * kCell), float(cell / 8 * kCell), kCell, kCell)));
        }
        srand48(11);
        for (int i = 0; i < count; ++i) {
            sw::Sprite* sprite = sw::Sprite::createWithSpriteFrame(frames[std::size_t(lrand48() % 64)]);
            sprite->setPosition(float(lrand48() % kFrameWidth), float(lrand48() % kFrameHeight));
            sprite->setRotation(float(lrand48() % 360));
            scene->addChild(sprite);
            addRawQuad(*sprite);
        }
        finish(texture);
    }

    void rawFrame() {
        SDL_Renderer* r = clearRaw();
        SDL_RenderGeometry(r, _rawTexture, _rawVertices.data(), int(_rawVertices.size()), _rawIndices.data(),
                           int(_rawIndices.size()));
        SDL_RenderFlush(r);
    }

    int lastDrawCalls() const { return sw::Director::getInstance()->getRenderer().lastDrawCalls(); }

private:
    // The sprite's own quad, placed where the engine will draw it.
    void addRawQuad(const sw::Sprite& sprite) {
        const sw::SpriteQuad& quad = sprite.getLocalQuad();
        const sw::AffineTransform toWorld = sprite.getNodeToWorldTransform();
        const auto first = int(_rawVertices.size());
        for (int k = 0; k < 4; ++k) {
            const sw::Point p = toWorld.apply(quad.position[k]);
            _rawVertices.push_back(SDL_Vertex{
                {p.x, float(kFrameHeight) - p.y}, {255, 255, 255, 255}, {quad.uv[k].x, quad.uv[k].y}});
        }
        for (int index : {0, 1, 2, 2, 1, 3}) {
            _rawIndices.push_back(first + index);
        }
    }

    std::vector<SDL_Vertex> _rawVertices;
    std::vector<int> _rawIndices;
};

// One full-frame opaque picture as a sprite, tinted (as a screen's background is dimmed
// behind what it shows) or not, drawn by a whole engine frame; the raw loop draws the same
// picture with SDL_RenderCopy and SDL_SetTextureColorMod.
class BackdropScene : public OffscreenScene {
public:
    explicit BackdropScene(const sw::Color3B& tint) : _tint(tint) {
        if (!ready()) {
            return;
        }
        sw::Texture* texture = nullptr;
        sw::Scene* scene = start(bench::makeBackdrop(), "backdrop", texture);
        sw::Sprite* sprite = sw::Sprite::createWithTexture(texture);
        sprite->setPosition(kFrameWidth / 2.f, kFrameHeight / 2.f);
        sprite->setColor(tint);
        scene->addChild(sprite);
        finish(texture);
    }

    void rawFrame() {
        SDL_Renderer* r = clearRaw();
        SDL_SetTextureColorMod(_rawTexture, _tint.r, _tint.g, _tint.b);
        SDL_RenderCopy(r, _rawTexture, nullptr, nullptr);
        SDL_RenderFlush(r);
    }

private:
    sw::Color3B _tint;
};

// A small soft disc stretched far over the frame, tinted and faded (a lantern's glow behind a
// picture), drawn by a whole engine frame; the raw loop draws the same with SDL_RenderCopy
// into the stretched rectangle with SDL_SetTextureColorMod and SDL_SetTextureAlphaMod.
class GlowScene : public OffscreenScene {
public:
    static constexpr int kSize = 32;
    static constexpr int kScale = 13;

    GlowScene() {
        if (!ready()) {
            return;
        }
        sw::Image picture{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
                const float falloff = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy) / 16);
                uint8_t* p = &picture.pixels[std::size_t(y * kSize + x) * 4];
                p[0] = 255;
                p[1] = uint8_t(200 + x);
                p[2] = uint8_t(120 + 2 * y);
                p[3] = uint8_t(falloff * falloff * 255);
            }
        }
        sw::Texture* texture = nullptr;
        sw::Scene* scene = start(std::move(picture), "glow", texture);
        sw::Sprite* sprite = sw::Sprite::createWithTexture(texture);
        sprite->setPosition(float(kCentreX), float(kFrameHeight - kCentreY));
        sprite->setScale(kScale);
        sprite->setColor(kTint);
        sprite->setOpacity(kOpacity);
        scene->addChild(sprite);
        finish(texture);
    }

    void rawFrame() {
        SDL_Renderer* r = clearRaw();
        SDL_SetTextureColorMod(_rawTexture, kTint.r, kTint.g, kTint.b);
        SDL_SetTextureAlphaMod(_rawTexture, kOpacity);
        const int side = kSize * kScale;
        const SDL_Rect dest{kCentreX - side / 2, kCentreY - side / 2, side, side};
        SDL_RenderCopy(r, _rawTexture, nullptr, &dest);
        SDL_RenderFlush(r);
    }

private:
    static constexpr int kCentreX = 303; // pixels, y down
    static constexpr int kCentreY = 438;
    static constexpr sw::Color3B kTint{0xF2, 0xB5, 0x4A};
    static constexpr uint8_t kOpacity = 110;
};

// Times a scene's engine and raw frames side by side, after one warm-up frame of each.
template <class Scene> bool measure(benchmark::State& state, Scene& scene) {
    if (!scene.ready()) {
        state.SkipWithError("no off-screen backend");
        return false;
    }
    scene.engineFrame();
    scene.rawFrame();
    bench::timeSideBySide(
        state, [&] { scene.engineFrame(); }, [&] { scene.rawFrame(); });
    return true;
}

void BM_Sprites(benchmark::State& state) {
    SpriteScene scene(int(state.range(0)));
    if (!measure(state, scene)) {
        return;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["draw_calls"] = scene.lastDrawCalls();
}

// Argument 1: tinted 6A6480; 0: untinted, for comparison.
void BM_Backdrop(benchmark::State& state) {
    BackdropScene scene(state.range(0) ? sw::Color3B{0x6A, 0x64, 0x80} : sw::Color3B{255, 255, 255});
    measure(state, scene);
}

void BM_Glow(benchmark::State& state) {
    GlowScene scene;
    measure(state, scene);
}

} // namespace

BENCHMARK(BM_Sprites)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backdrop)->ArgName("tinted")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glow)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
