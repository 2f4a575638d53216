#pragma once

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include <string_view>

#include "app/Program.h"
#include "pipeline/EffectFrame.h"
#include "platform/HeadlessWindowSide.h"

namespace zolvik::bench {

// A headless program holding a w x h picture of varied colours, with its
// working directory in a private folder. Its effects run through the
// program's frame (checkpoint, backup picture and zoom view included);
// runBatchFrame gives zolvik-batch's.
struct BenchProgram {
    QTemporaryDir dataDir;
    FixedClock clock{0.0};
    HeadlessWindowSide ui;
    std::unique_ptr<Program> program;

    // `otherClock`, when given, replaces the fixed clock (it must outlive
    // the program).
    BenchProgram(int w, int h, Clock* otherClock = nullptr);
    Program& p() { return *program; }
    // Puts the original picture back on the canvas (between iterations).
    void reset();

  private:
    QImage picture_;
};

// Floors measured in the same run as the effect they are compared with.
// An in-memory left-right mirror of the canvas pixels.
void mirrorFloor(Program& p);

// zolvik-batch's frame (runFrame with no window side's part: no window
// states, no checkpoint, no zoom view) for the effect with this procedure
// name, on the bench program's session.
EffectOutcome runBatchFrame(Program& p, std::string_view procedure);
// The dump round trip: Cattura to "elab.ser", then every value read back.
void dumpRoundTrip(Program& p);

// The two sizes every benchmark reports.
inline void pictureSizes(benchmark::internal::Benchmark* b) {
    b->Args({1500, 1500})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace zolvik::bench
