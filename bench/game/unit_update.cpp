// The per-frame cost of the parts of a creep's update that exist apart from the unit: the
// mover on a 40-point route with eight facing directions, and the elemental tint of a
// burning, slowed creep with its effect block counting down. The goal for a whole creep
// update is 1 µs at N = 5 000, growing linearly with N.
#include "game/unit/ElementalTint.h"
#include "game/unit/Mover.h"
#include "game/unit/kxEffect.h"
#include "system/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace sw;

Route zigzag() {
    Route route;
    for (int i = 0; i < 40; ++i) {
        route.emplace_back(Point(40.f * i, i % 2 == 0 ? 100.f : 400.f + 10.f * i));
    }
    return route;
}

void BM_MoverUpdate(benchmark::State& state) {
    seedRandomness(7);
    const Route route = zigzag();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Mover> movers(count);
    long positions = 0;
    for (Mover& mover : movers) {
        mover.setAllowAngles({0, 45, 90, 135, 180, 225, 270, 315});
        mover.setAngleThresold(23);
        mover.setVelocity(60);
        mover.setOnChangePosition([&positions](const Point&) { ++positions; });
        mover.setOnFinish([&mover, &route] { mover.setRoute(route); });
        mover.setRoute(route);
    }
    for (auto _ : state) {
        for (Mover& mover : movers) {
            mover.update(1.f / 60);
        }
    }
    benchmark::DoNotOptimize(positions);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoverUpdate)->Arg(1000)->Arg(5000);

void BM_BurningCreepEffects(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    kxEffect fireAndIce;
    fireAndIce.setFireRate(5);
    fireAndIce.setFireTime(1e9f);
    fireAndIce.setIceRate(2);
    fireAndIce.setIceTime(1e9f);
    fireAndIce.setVelocityRate(0.5f);
    fireAndIce.setVelocityTime(1e9f);
    std::vector<kxEffect> effects(count);
    std::vector<ElementalTint> tints(count);
    for (std::size_t i = 0; i < count; i += 2) {
        effects[i].applyEffects(fireAndIce);
    }
    unsigned colours = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            effects[i].update(1.f / 60);
            colours += tints[i].update(1.f / 60, effects[i]).g;
        }
    }
    benchmark::DoNotOptimize(colours);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BurningCreepEffects)->Arg(1000)->Arg(5000);

} // namespace

BENCHMARK_MAIN();
