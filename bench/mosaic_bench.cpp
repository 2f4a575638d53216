#include <QFile>
#include <array>
#include <chrono>
#include <string>

#include "effects/EffectsTable.h"
#include "pipeline/EffectRun.h"
#include "pipeline/RunFrame.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

// The eleven mosaic and random-layout effects, each measured twice on a
// headless program:
//  - "frame": runBatchFrame, the whole run frame as zolvik-batch runs it (no
//    canvas checkpoint, backup or zoom view);
//  - "body": the effect's own work only: its copy (CattuVett for the mixes;
//    the dump effects write their own dump inside the body) and its loops,
//    without the frame's snapshot and bookkeeping.
// Each reports `x_floor`, its time over its floor's measured in the same
// iterations.
constexpr std::array<const char*, 11> kProcedures{
    "Vertdop_Click",  "Orizdop_Click", "Multifoto_Click", "Orizstep_Click",
    "Vertstep_Click", "MultiFotoStep", "MixVert",         "MixOriz",
    "MixMultif",      "MiniRnd_Click", "MulStepRnd_Click"};

void runCopyAndBody(Program& p, const EffectDef& def) {
    EffectRun run(p, def);
    takeCopy(run);
    runBody(run);
    QFile::remove(p.dumpFile());
}

// The two floors under the same harness as the effects (the picture put back
// between iterations, outside the timing), so the ratios compare like with
// like.
void benchFloor(benchmark::State& state, void (*floor)(Program&)) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        floor(b.p());
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
}

// Every iteration also times the effect's floor on a freshly reset picture
// (outside the benchmark's time), so that `x_floor`, the effect's total time
// over the floor's, compares both under the same load: the dump round trip
// for the effects that read "elab.ser", the mirror for the others.
void benchEffect(benchmark::State& state, const EffectDef* def, bool bodyOnly) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto secondsOf = [](const auto& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double effectTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        effectTotal += secondsOf([&] {
            if (bodyOnly)
                runCopyAndBody(b.p(), *def);
            else
                runBatchFrame(b.p(), def->procedure);
        });
        state.PauseTiming();
        b.p().roster.unload(FormId::ProgressWindow);
        b.reset();  // the double photos lower the size of odd pictures
        floorTotal += secondsOf([&] { (def->readsDump ? dumpRoundTrip : mirrorFloor)(b.p()); });
        b.reset();
        state.ResumeTiming();
    }
    if (floorTotal > 0) state.counters["x_floor"] = effectTotal / floorTotal;
    state.SetLabel(def->readsDump ? "vs dump round trip" : "vs mirror floor");
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_Mosaic/floor/mirror", benchFloor, &mirrorFloor)
        ->Apply(pictureSizes);
    benchmark::RegisterBenchmark("BM_Mosaic/floor/dumpRoundTrip", benchFloor, &dumpRoundTrip)
        ->Apply(pictureSizes);
    for (const char* procedure : kProcedures) {
        const EffectDef* def = effectByProcedure(procedure);
        for (const bool bodyOnly : {true, false})
            benchmark::RegisterBenchmark(
                (std::string("BM_Mosaic/") + procedure + (bodyOnly ? "/body" : "/frame")).c_str(),
                benchEffect, def, bodyOnly)
                ->Apply(pictureSizes);
    }
    return true;
}();

}  // namespace
}  // namespace zolvik::bench
