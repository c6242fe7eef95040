#include "OffscreenSheet.h"
#include "media/Texture.h"
#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// N sprite-sized quads from one 256 x 256 sheet, drawn off-screen at 1366 x 768 by the
// software renderer: through Renderer + SdlBackend, and as one raw SDL_RenderGeometry call
// over the same quads on the same renderer, frame for frame side by side. The engine path
// must stay close to raw, which it can only do by batching the whole run into one draw call.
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
        rawTexture = bench::makeRawTexture(backend->getRenderer(), sheet, backend->textureFormat());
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

void BM_EngineRenderer(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    if (!scene.backend) {
        state.SkipWithError("no off-screen backend");
        return;
    }
    scene.engineFrame();
    scene.rawFrame();
    bench::timeSideBySide(
        state, [&] { scene.engineFrame(); }, [&] { scene.rawFrame(); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["draw_calls"] = scene.renderer.lastDrawCalls();
}

} // namespace

BENCHMARK(BM_EngineRenderer)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
