// Whole battles as sw-sim plays them: the golden battles' levels and modes (level 0 normal,
// level 1 normal and hard) with their reference scripts and seed, from loading to the frame
// the battle ends in and the dying gone, at 1/60 s frames. The counter "battle_s_per_s" is
// the real-time factor: simulated battle seconds per wall-clock second (goal at least 1000).
// Each run sets up the game afresh, as the tool does; BM_BattleStartUp times that alone (the
// same runs stopped after their first frame), so the simulation's own factor is the battle
// time over the difference.
#include "sw-sim/SimBattle.h"
#include "sw-sim/SimScript.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

sw::sim::SimOptions optionsFor(const benchmark::State& state) {
    sw::sim::SimOptions options;
    options.level = static_cast<int>(state.range(0));
    options.mode = state.range(1) != 0 ? sw::GameMode::hard : sw::GameMode::normal;
    options.passed = static_cast<int>(state.range(2));
    options.seed = 7;
    options.resources = SW_CONTENT_DIR;
    return options;
}

sw::sim::Script scriptFor(const benchmark::State& state) {
    return sw::sim::readScriptFile(std::string(SW_SOURCE_DIR) + "/tests/game/battles/level" +
                                   std::to_string(state.range(0)) +
                                   (state.range(1) != 0 ? ".hard" : ".normal") + ".sim");
}

void goldenBattles(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"level", "hard", "passed"})
        ->Args({0, 0, 0})
        ->Args({1, 0, 1})
        ->Args({1, 1, 1})
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

void BM_Battle(benchmark::State& state) {
    const sw::sim::SimOptions options = optionsFor(state);
    const sw::sim::Script script = scriptFor(state);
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
BENCHMARK(BM_Battle)->Apply(goldenBattles);

void BM_BattleStartUp(benchmark::State& state) {
    sw::sim::SimOptions options = optionsFor(state);
    options.maxTime = options.dt;
    const sw::sim::Script script = scriptFor(state);
    for (auto _ : state) {
        sw::sim::SimReport report;
        std::string error;
        if (!script.ok() || !sw::sim::playBattle(options, script, report, error) || report.finished) {
            state.SkipWithError(("the battle did not stop after its first frame: " + error).c_str());
            break;
        }
        benchmark::DoNotOptimize(report.hash);
    }
}
BENCHMARK(BM_BattleStartUp)->Apply(goldenBattles);

} // namespace

BENCHMARK_MAIN();
