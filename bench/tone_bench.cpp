// The tone and artistic effects beside the floors of the same run.
//
// Each benchmark times one effect's own work on a headless program:
// the copy the effect takes (Cattura, CattuVett, or its own capture) and its
// body, as the run frame would call them, without the frame's snapshot of
// the picture for failure recovery (a copy of the whole canvas that would
// swamp the cheap live-canvas effects). The floor of the same size is
// measured in the same process and reported beside it:
//  - effects that read "elab.ser": the dump round trip (write + read back);
//  - the others: an in-memory left-right mirror of the canvas.
// `ratio` is the effect's mean time over the floor's.

#include <QFile>
#include <chrono>
#include <functional>
#include <optional>

#include "effects/EffectsTable.h"
#include "pipeline/EffectRun.h"
#include "pipeline/RunFrame.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

constexpr double kValue = 5000;  // the slider's middle, for the five parameterised effects

// One run of the effect as the frame drives it, minus the frame's own
// bookkeeping. `reseedAtStart` false leaves the effect's re-seeding at the
// start out (the caller has set the random state).
void bodyOnly(Program& p, const EffectDef& def, bool reseedAtStart = true) {
    EffectRun run(p, def);
    if (def.reseedAtStart && reseedAtStart) p.reseed();
    takeCopy(run);
    runBody(run);
    QFile::remove(p.dumpFile());
    p.roster.unload(FormId::ProgressWindow);
}

double secondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How a run reads the clock and starts its draws.
struct ToneSetup {
    // The program's SystemClock instead of the fixed clock: the cost of
    // reading the time at every re-seeding is in the time.
    bool systemClock = false;
    // Every run starts from `startState` without the re-seeding at the
    // start, so it draws the same first numbers whatever the clock says.
    std::optional<std::uint64_t> startState;
};

// Every iteration runs the floor and then the effect, each on a freshly
// reset picture, so both see the same conditions (caches, other load on the
// machine). Only the effect is in the benchmark's time; `ratio` is the sum
// of the effect's times over the sum of the floor's.
void timeTone(benchmark::State& state, const EffectDef& def, const ToneSetup& setup) {
    SystemClock systemClock;
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                   setup.systemClock ? &systemClock : nullptr);
    Program& p = b.p();
    p.m.Valori.assign(6, kValue);
    p.m.ParamIndex = static_cast<std::int16_t>(def.paramSlot);
    const bool dump = def.readsDump;
    double effectTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset();
        floorTotal += secondsOf([&] {
            if (dump)
                dumpRoundTrip(p);
            else
                mirrorFloor(p);
        });
        b.reset();
        if (setup.startState) p.rnd.setState(*setup.startState);
        state.ResumeTiming();
        effectTotal += secondsOf([&] { bodyOnly(p, def, !setup.startState); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTotal / n * 1e3;
    state.counters["ratio"] = effectTotal / floorTotal;
    state.SetLabel(dump ? "vs dump round trip" : "vs mirror floor");
}

void BM_Tone(benchmark::State& state, const char* procedure) {
    timeTone(state, *effectByProcedure(procedure), {});
}

// The effects that re-seed many times (ColorRnd once per pass, Distorsione
// 2 once per block), reading the system's clock as the program does.
void BM_ToneSystemClock(benchmark::State& state, const char* procedure) {
    timeTone(state, *effectByProcedure(procedure), {true, {}});
}

// Distorsione 2 with its smallest blocks, R = 2: a quarter of the
// picture's points start a block, each with a re-seeding (the runs above
// draw R afresh each time, from 2 to 39).
void BM_ToneDisDueSmallestBlocks(benchmark::State& state, bool systemClock) {
    std::uint64_t start = 0;
    for (RandomSource probe(start); static_cast<int>(probe.next() * 38) + 2 != 2;
         probe.setState(++start)) {
    }
    timeTone(state, *effectByProcedure("DisDue_Click"), {systemClock, start});
}
BENCHMARK_CAPTURE(BM_ToneDisDueSmallestBlocks, fixed_clock, false)->Apply(pictureSizes);
BENCHMARK_CAPTURE(BM_ToneDisDueSmallestBlocks, system_clock, true)->Apply(pictureSizes);

// Two costs inside the runs above that belong to the pipeline, for reading
// the ratios: the progress update once per row (Avanza over H rows) and the
// CattuVett copy that ColorRnd and Forbici take.
void BM_ToneAvanzaRows(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Program& p = b.p();
    p.roster.show(FormId::ProgressWindow);
    for (auto _ : state) {
        for (int y = 0; y < p.m.ImgHeight; ++y) Avanza(p, y);
        p.m.ProgressCaptured = 0;
        p.ui.setProgressValue(0);
    }
}
BENCHMARK(BM_ToneAvanzaRows)->Apply(pictureSizes);

void BM_ToneCattuVett(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EffectRun run(b.p(), *effectByProcedure("Forbici"));
    for (auto _ : state) run.cattuVett();
}
BENCHMARK(BM_ToneCattuVett)->Apply(pictureSizes);

#define TONE_BENCH(proc) BENCHMARK_CAPTURE(BM_Tone, proc, #proc)->Apply(pictureSizes)

TONE_BENCH(Negativo);
TONE_BENCH(Vetro);
TONE_BENCH(Colorazione);
TONE_BENCH(ColorRnd);
TONE_BENCH(Forbici);
TONE_BENCH(ArtUno_Click);
TONE_BENCH(ArtDue_Click);
TONE_BENCH(ArTre_Click);
TONE_BENCH(ArtQuat_Click);
TONE_BENCH(ArtCinq_Click);
TONE_BENCH(ArtSei_Click);
TONE_BENCH(DisUno_Click);
TONE_BENCH(DisDue_Click);
TONE_BENCH(EmpUno_Click);
TONE_BENCH(EmpDue_Click);
TONE_BENCH(FantUno_Click);
TONE_BENCH(FantDue_Click);

BENCHMARK_CAPTURE(BM_ToneSystemClock, ColorRnd, "ColorRnd")->Apply(pictureSizes);
BENCHMARK_CAPTURE(BM_ToneSystemClock, DisDue_Click, "DisDue_Click")->Apply(pictureSizes);

}  // namespace
}  // namespace zolvik::bench
