/*
 * Times the in-memory mirror, the dump round trip and the whole Specchio_Click run over the same
 * picture sizes, so the effect can be set against both floors.
 */
#include "effects/EffectsTable.h"
#include "pipeline/RunFrame.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

void BM_MirrorFloor(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) mirrorFloor(b.p());
}
BENCHMARK(BM_MirrorFloor)->Apply(pictureSizes);

void BM_DumpRoundTrip(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) dumpRoundTrip(b.p());
}
BENCHMARK(BM_DumpRoundTrip)->Apply(pictureSizes);

void BM_SpecchioFrame(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Goes through runProcedure, not runBatchFrame, the frame that zolvik-batch runs without
    // backup or zoom view.
    for (auto _ : state) runProcedure(b.p(), "Specchio_Click");
}
BENCHMARK(BM_SpecchioFrame)->Apply(pictureSizes);

}  // namespace
}  // namespace zolvik::bench
