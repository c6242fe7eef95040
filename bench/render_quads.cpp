#include "OffscreenSheet.h"
#include "media/Texture.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

// N sprite-sized quads from one 256 x 256 sheet, drawn off-screen at 1366 x 768 by the
// software renderer: through Renderer + SdlBackend, and as one raw SDL_RenderGeometry call
// over the same quads on the same renderer. The engine path must stay close to raw, which
// it can only do by batching the whole run into one draw call.
namespace {

using bench::kCell;
using bench::kFrameHeight;
using bench::kFrameWidth;
using bench::makeSheet;

struct Scene {
    explicit Scene(int quads) {
        sw::SdlBackend::Options options;
        options.offscreen = true;
        options.width = kFrameWidth;
        options.height = kFrameHeight;
        backend = sw::SdlBackend::create(options);
        if (!backend) {
            return;
        }
        sw::Image sheet = makeSheet();
        rawTexture = bench::makeRawTexture(backend->getRenderer(), sheet);
        texture = sw::Texture::createWithImage(std::move(sheet), "sheet");

        srand48(7);
        const sw::Color4B white{255, 255, 255, 255};
        for (int i = 0; i < quads; ++i) {
            float x = float(lrand48() % (kFrameWidth - kCell)), y = float(lrand48() % (kFrameHeight - kCell));
            int cell = int(lrand48() % 64);
            float u0 = float(cell % 8) / 8, v0 = float(cell / 8) / 8, u1 = u0 + 0.125f, v1 = v0 + 0.125f;
            // Design points are pixels here (scale 1), y up; SDL's pixels are y down.
            corners.push_back({{x, y}, {u0, v1}, white});
            corners.push_back({{x + kCell, y}, {u1, v1}, white});
            corners.push_back({{x, y + kCell}, {u0, v0}, white});
            corners.push_back({{x + kCell, y + kCell}, {u1, v0}, white});
            for (int k = 0; k < 4; ++k) {
                const sw::Vertex& v = corners[corners.size() - 4 + std::size_t(k)];
                rawVertices.push_back(SDL_Vertex{{v.position.x, float(kFrameHeight) - v.position.y},
                                                 {255, 255, 255, 255},
                                                 {v.uv.x, v.uv.y}});
            }
            for (int index : {0, 1, 2, 2, 1, 3}) {
                rawIndices.push_back(i * 4 + index);
            }
        }
    }
    ~Scene() {
        if (texture) {
            texture->release();
            SDL_DestroyTexture(rawTexture);
        }
    }

    void engineFrame() {
        for (std::size_t i = 0; i < corners.size(); i += 4) {
            renderer.addQuad(0, texture, &corners[i], sw::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        }
        renderer.render(backend.get(), viewport, {0, 0, 0, 255});
    }
    void rawFrame() {
        SDL_Renderer* r = backend->getRenderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, rawTexture, rawVertices.data(), int(rawVertices.size()), rawIndices.data(),
                           int(rawIndices.size()));
        SDL_RenderFlush(r);
    }

    std::unique_ptr<sw::SdlBackend> backend;
    sw::Renderer renderer;
    sw::Viewport viewport{1, 0, 0, kFrameWidth, kFrameHeight};
    sw::Texture* texture = nullptr;
    SDL_Texture* rawTexture = nullptr;
    std::vector<sw::Vertex> corners;
    std::vector<SDL_Vertex> rawVertices;
    std::vector<int> rawIndices;
};

// Seconds per frame of the raw loop, by N, for the ratio reported by the engine runs.
std::map<int64_t, double>& rawSeconds() {
    static std::map<int64_t, double> seconds;
    return seconds;
}

template <class Frame> double timeFrames(benchmark::State* state, int frames, Frame frame) {
    auto start = std::chrono::steady_clock::now();
    int done = 0;
    if (state) {
        for (auto _ : *state) {
            frame();
            ++done;
        }
    } else {
        for (; done < frames; ++done) {
            frame();
        }
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return done > 0 ? elapsed.count() / done : 0;
}

void BM_RawGeometry(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    if (!scene.backend) {
        state.SkipWithError("no off-screen backend");
        return;
    }
    scene.rawFrame();
    rawSeconds()[state.range(0)] = timeFrames(&state, 0, [&] { scene.rawFrame(); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EngineRenderer(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    if (!scene.backend) {
        state.SkipWithError("no off-screen backend");
        return;
    }
    scene.engineFrame();
    double engine = timeFrames(&state, 0, [&] { scene.engineFrame(); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["draw_calls"] = scene.renderer.lastDrawCalls();
    auto raw = rawSeconds().find(state.range(0));
    double rawTime =
        raw != rawSeconds().end() ? raw->second : timeFrames(nullptr, 20, [&] { scene.rawFrame(); });
    state.counters["engine_over_raw"] = rawTime > 0 ? engine / rawTime : 0;
}

} // namespace

BENCHMARK(BM_RawGeometry)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRenderer)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
