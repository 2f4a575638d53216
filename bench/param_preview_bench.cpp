// The slider window's preview of a 12 MP picture (4000 x 3000).
//
// BM_PreviewOpen: what opening the window costs for the preview, once: the
// canvas reduced to 320 x 240 by the box filter and the preview's own
// workspace and folder made.
//
// BM_PreviewUpdate: one move of the slider, as the window's logic handles
// it: a new value asked for, the effect run on the reduced copy through
// the run frame (its dump in the preview's own folder), the result handed
// to the window side. The headless side runs the render at once, so each
// iteration is one whole update; `updates_per_s` is how many follow each
// other in a second. Every iteration takes another value, as a drag does.
// The program's clock is the system's, as in the program (Foto Color Rnd
// re-seeds from it on every row).

#include "effects/EffectsTable.h"
#include "palette/ParamPreview.h"
#include "platform/Clock.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

constexpr int kW = 4000, kH = 3000;

void BM_PreviewOpen(benchmark::State& state, const char* procedure) {
    BenchProgram b(kW, kH);
    const EffectDef& effect = *effectByProcedure(procedure);
    for (auto _ : state) {
        PreviewRenderer renderer(b.p(), effect);
        benchmark::DoNotOptimize(renderer.reduced().pixels.data());
        if (!renderer.isValid()) state.SkipWithError("no preview");
    }
}

void BM_PreviewUpdate(benchmark::State& state, const char* procedure) {
    SystemClock clock;
    BenchProgram b(kW, kH, &clock);
    const EffectDef& effect = *effectByProcedure(procedure);
    ParamPreview preview(b.p(), effect);
    int value = 0;
    for (auto _ : state) {
        value = (value + 137) % 10001;
        preview.request(value);
    }
    if (b.ui.paramPreview().size() != QSize(320, 240)) state.SkipWithError("no preview shown");
    state.counters["updates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

#define PREVIEW_BENCH(proc) \
    BENCHMARK_CAPTURE(BM_PreviewUpdate, proc, #proc)->Unit(benchmark::kMillisecond)->UseRealTime()

BENCHMARK_CAPTURE(BM_PreviewOpen, Vetro, "Vetro")->Unit(benchmark::kMillisecond)->UseRealTime();
PREVIEW_BENCH(Negativo);
PREVIEW_BENCH(Colorazione);
PREVIEW_BENCH(Vetro);
PREVIEW_BENCH(ColorRnd);
PREVIEW_BENCH(Forbici);

}  // namespace
}  // namespace zolvik::bench
