#include <QFile>
#include <chrono>

#include "effects/EffectsTable.h"
#include "pipeline/EffectRun.h"
#include "pipeline/RunFrame.h"
#include "support/BenchSupport.h"

// The geometric effects beside the floors they are judged against, measured
// in the same benchmark: after the timed loop the floor runs as often and its
// mean time gives the counter `x_floor` (effect time / floor time).
//
// - Dump effects (edge, corner and centre zooms): the whole run through the
//   frame as zolvik-batch runs it (runBatchFrame: no backup, no zoom view), the
//   floor is the dump round trip.
// - Turns and reflections: the effect's own work - showing the progress
//   window and the body - because the frame's snapshot of the canvas alone
//   costs about as much as the mirror floor; the floor is the in-memory
//   left-right mirror. For the turns a second variant times the CattuVett
//   copy too, and BM_Frame gives the whole batch frame's run for
//   reference.

namespace zolvik::bench {
namespace {

using Clock = std::chrono::steady_clock;

enum class Floor { Mirror, Dump };

double floorSeconds(BenchProgram& b, Floor floor, int runs) {
    double total = 0;
    for (int n = 0; n < runs; ++n) {
        b.reset();
        const auto t0 = Clock::now();
        if (floor == Floor::Mirror)
            mirrorFloor(b.p());
        else
            dumpRoundTrip(b.p());
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return total / runs;
}

void report(benchmark::State& state, BenchProgram& b, Floor floor, double effectSeconds) {
    const int runs = static_cast<int>(std::max<benchmark::IterationCount>(state.iterations(), 3));
    const double iterations = static_cast<double>(state.iterations());
    state.counters["x_floor"] = (effectSeconds / iterations) / floorSeconds(b, floor, runs);
}

// The effect's own work, without the frame around it: showing the progress
// window and the body. With `withCopy` the copy the frame takes for it
// (CattuVett for the turns) is timed too; otherwise it is taken untimed.
void BM_Body(benchmark::State& state, const char* procedure, bool withCopy) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const EffectDef& def = *effectByProcedure(procedure);
    double seconds = 0;
    for (auto _ : state) {
        {
            EffectRun run(b.p(), def);
            auto t0 = Clock::now();
            if (!withCopy) state.PauseTiming();
            takeCopy(run);
            if (!withCopy) {
                state.ResumeTiming();
                t0 = Clock::now();
            }
            runBody(run);
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        state.PauseTiming();
        b.p().roster.unload(FormId::ProgressWindow);
        b.reset();
        state.ResumeTiming();
    }
    report(state, b, Floor::Mirror, seconds);
}

// The whole run through zolvik-batch's frame.
void BM_Frame(benchmark::State& state, const char* procedure, Floor floor) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool done = runBatchFrame(b.p(), procedure).done();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        if (!done) state.SkipWithError("the effect failed");
        b.reset();
        state.ResumeTiming();
    }
    report(state, b, floor, seconds);
}

#define BODY(name) BENCHMARK_CAPTURE(BM_Body, name, #name, false)->Apply(pictureSizes)
#define COPY_AND_BODY(name) \
    BENCHMARK_CAPTURE(BM_Body, name##_withCattuVett, #name, true)->Apply(pictureSizes)
#define FRAME(name, floor) \
    BENCHMARK_CAPTURE(BM_Frame, name, #name, Floor::floor)->Apply(pictureSizes)

BODY(RotazMeno);
BODY(RotazPiu);
COPY_AND_BODY(RotazMeno);
COPY_AND_BODY(RotazPiu);
BODY(Sinvert_Click);
BODY(Desvert_Click);
BODY(Super_Click);
BODY(Infer_Click);
FRAME(RotazMeno, Mirror);
FRAME(Sinvert_Click, Mirror);

FRAME(Top_Click, Dump);
FRAME(Bottom_Click, Dump);
FRAME(Sini_Click, Dump);
FRAME(Destro_Click, Dump);
FRAME(Sintop_Click, Dump);
FRAME(Destop_Click, Dump);
FRAME(Sinbot_Click, Dump);
FRAME(Desbot_Click, Dump);
FRAME(Incentro_Click, Dump);

}  // namespace
}  // namespace zolvik::bench
