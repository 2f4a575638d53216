/*
 * Builds the headless program the benchmarks run on and supplies the floors their times are set
 * against. The constructor draws a patterned picture once and keeps it, and reset loads it into
 * the canvas again after a run has changed the pixels or size. The two floors work on that same
 * canvas, one in memory and one through the dump file.
 */
#include "support/BenchSupport.h"

#include <QFile>
#include <algorithm>

#include "effects/EffectsTable.h"
#include "pipeline/EffectFrame.h"
#include "pipeline/PixelDump.h"

namespace zolvik::bench {

BenchProgram::BenchProgram(int w, int h, Clock* otherClock) {
    // dataDir, clock and ui are declared before program, so they exist before it is built and are
    // destroyed after it.
    program = std::make_unique<Program>(ui, otherClock ? *otherClock : clock,
                                        Paths::create(dataDir.path()));
    ui.setEvents(program.get());
    program->workingDir = program->paths.runFolder();
    picture_ = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = qRgb((x * 7) & 255, (y * 5) & 255, (x ^ y) & 255);
    }
    reset();
}

EffectOutcome runBatchFrame(Program& p, std::string_view procedure) {
    RunProgress quiet;
    return runFrame(p, *effectByProcedure(procedure), quiet);
}

void BenchProgram::reset() {
    program->canvas.loadPicture(picture_);
    // The model's sizes are 16-bit, so neither side may exceed 32767.
    program->m.ImgWidth = static_cast<std::int16_t>(picture_.width());
    program->m.ImgHeight = static_cast<std::int16_t>(picture_.height());
}

void mirrorFloor(Program& p) {
    const int w = p.canvas.width();
    auto& px = p.canvas.pixels();
    for (int y = 0; y < p.canvas.height(); ++y) {
        auto row = px.begin() + static_cast<std::ptrdiff_t>(y) * w;
        std::reverse(row, row + w);
    }
    benchmark::DoNotOptimize(px.data());
}

void dumpRoundTrip(Program& p) {
    writeCattura(p.canvas, p.m.ImgWidth, p.m.ImgHeight, p.dumpFile());
    DumpReader in(p.dumpFile());
    // The dump has one extra column and row: 4000 x 3000 gives 4001 * 3001 = 12007001 values.
    const long long n = static_cast<long long>(p.m.ImgWidth + 1) * (p.m.ImgHeight + 1);
    Color sum = 0;
    for (long long i = 0; i < n; ++i) sum ^= in.next();
    in.close();
    benchmark::DoNotOptimize(sum);
    QFile::remove(p.dumpFile());
}

}  // namespace zolvik::bench
