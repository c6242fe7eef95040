// A whole battle as sw-sim plays it: level 0 in normal mode with its reference script, from
// loading to the frame it ends in and the dying gone, at 1/60 s frames. The counter
// "battle_s_per_s" is the real-time factor: simulated battle seconds per wall-clock second
// (goal at least 1000). Each run sets up the game afresh, as the tool does.
#include "sw-sim/SimBattle.h"
#include "sw-sim/SimScript.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_Level0Normal(benchmark::State& state) {
    const sw::sim::Script script =
        sw::sim::readScriptFile(std::string(SW_SOURCE_DIR) + "/tests/game/battles/level0.normal.sim");
    sw::sim::SimOptions options;
    options.level = 0;
    options.resources = SW_CONTENT_DIR;
    double battleSeconds = 0;
    for (auto _ : state) {
        sw::sim::SimReport report;
        std::string error;
        if (!script.ok() || !sw::sim::playBattle(options, script, report, error) || !report.finished) {
            state.SkipWithError(("the battle did not play: " + error).c_str());
            break;
        }
        battleSeconds += report.battleTime;
        benchmark::DoNotOptimize(report.hash);
    }
    state.counters["battle_s_per_s"] = benchmark::Counter(battleSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level0Normal)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
