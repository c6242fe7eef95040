// Event handling of a unit-sized machine (nine states, nine events, callbacks on every
// state). A battle pushes a few events per unit per second; one push should stay far below
// a microsecond and allocate nothing once the machine runs.
#include "FiniteStateMachine.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PushEventThroughACycle(benchmark::State& state) {
    sw::FiniteState::Machine machine;
    int activations = 0;
    constexpr int kStates = 9;
    for (int tag = 0; tag < kStates; ++tag) {
        machine.add_state(tag, [&] { ++activations; }).add_onDeactivateCallBack([&] { --activations; });
        machine.add_event(100 + tag);
    }
    for (int tag = 0; tag < kStates; ++tag) {
        machine.state(tag).add_transition(100 + tag, (tag + 1) % kStates);
    }
    machine.start(0);
    int event = 0;
    for (auto _ : state) {
        machine.push_event(100 + event);
        event = (event + 1) % kStates;
    }
    benchmark::DoNotOptimize(activations);
}
BENCHMARK(BM_PushEventThroughACycle);

} // namespace

BENCHMARK_MAIN();
