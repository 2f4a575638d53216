#pragma once

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "app/Program.h"
#include "platform/HeadlessWindowSide.h"

namespace zolvik::bench {

// A headless program holding a w x h picture of varied colours, with its
// working directory in a private folder. Interactive (backup and zoom view
// included) unless told otherwise.
struct BenchProgram {
    QTemporaryDir dataDir;
    FixedClock clock{0.0};
    HeadlessWindowSide ui;
    std::unique_ptr<Program> program;

    // `otherClock`, when given, replaces the fixed clock (it must outlive
    // the program).
    BenchProgram(int w, int h, bool interactive = true, Clock* otherClock = nullptr);
    Program& p() { return *program; }
    // Puts the original picture back on the canvas (between iterations).
    void reset();

  private:
    QImage picture_;
};

// Floors measured in the same run as the effect they are compared with.
// An in-memory left-right mirror of the canvas pixels.
void mirrorFloor(Program& p);
// The dump round trip: Cattura to "elab.ser", then every value read back.
void dumpRoundTrip(Program& p);

// The two sizes every benchmark reports.
inline void pictureSizes(benchmark::internal::Benchmark* b) {
    b->Args({1500, 1500})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace zolvik::bench
