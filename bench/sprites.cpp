#include "OffscreenSheet.h"
#include "core/Director.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "render/sdl/SdlBackend.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

// N sprites from one sheet, drawn off-screen at 1366 x 768 by the software renderer: a
// whole engine frame (Director::stepFrame: scheduler, visit, queue, batching, backend),
// against one raw SDL_RenderGeometry call per frame over the same quads on the same
// SDL_Renderer. The difference is the engine's per-sprite cost on top of rasterising.
namespace {

using bench::kCell;
using bench::kFrameHeight;
using bench::kFrameWidth;
using bench::makeSheet;

class SpriteScene {
public:
    explicit SpriteScene(int count) {
        sw::SdlBackend::Options options;
        options.offscreen = true;
        options.width = kFrameWidth;
        options.height = kFrameHeight;
        _backend = sw::SdlBackend::create(options);
        if (!_backend) {
            return;
        }
        sw::Image sheet = makeSheet();
        _rawTexture = bench::makeRawTexture(_backend->getRenderer(), sheet);
        sw::Texture* texture = sw::Texture::createWithImage(std::move(sheet), "sheet");

        sw::Director* director = sw::Director::getInstance();
        director->reset();
        director->setFrameSize(kFrameWidth, kFrameHeight);
        director->setDesignResolutionSize(kFrameWidth, kFrameHeight, sw::ResolutionPolicy::ShowAll);
        director->setRenderBackend(_backend.get());
        sw::Scene* scene = sw::Scene::create();
        director->runWithScene(scene);
        director->applyPendingSceneChanges();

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
        texture->release();     // the frames and sprites hold it
        director->stepFrame(0); // uploads the sheet and drains the pool
    }

    ~SpriteScene() {
        if (_backend) {
            sw::Director::getInstance()->reset();
            SDL_DestroyTexture(_rawTexture);
        }
    }

    bool ready() const { return _backend != nullptr; }

    void engineFrame() { sw::Director::getInstance()->stepFrame(1.f / 60); }

    void rawFrame() {
        SDL_Renderer* r = _backend->getRenderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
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

    std::unique_ptr<sw::SdlBackend> _backend;
    SDL_Texture* _rawTexture = nullptr;
    std::vector<SDL_Vertex> _rawVertices;
    std::vector<int> _rawIndices;
};

// Seconds per raw frame by N, for the ratio the engine runs report.
std::map<int64_t, double>& rawSeconds() {
    static std::map<int64_t, double> seconds;
    return seconds;
}

template <class Frame> double secondsPerFrame(benchmark::State& state, Frame frame) {
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return frames > 0 ? elapsed.count() / double(frames) : 0;
}

void BM_SpritesRaw(benchmark::State& state) {
    SpriteScene scene(int(state.range(0)));
    if (!scene.ready()) {
        state.SkipWithError("no off-screen backend");
        return;
    }
    scene.rawFrame();
    rawSeconds()[state.range(0)] = secondsPerFrame(state, [&] { scene.rawFrame(); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SpritesEngine(benchmark::State& state) {
    SpriteScene scene(int(state.range(0)));
    if (!scene.ready()) {
        state.SkipWithError("no off-screen backend");
        return;
    }
    scene.engineFrame();
    const double engine = secondsPerFrame(state, [&] { scene.engineFrame(); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["draw_calls"] = scene.lastDrawCalls();
    if (auto raw = rawSeconds().find(state.range(0)); raw != rawSeconds().end() && raw->second > 0) {
        state.counters["engine_over_raw"] = engine / raw->second;
    }
}

} // namespace

BENCHMARK(BM_SpritesRaw)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesEngine)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
