#include "pipeline/EffectRun.h"

#include <algorithm>

#include "pipeline/RunFrame.h"
#include "platform/Executor.h"
#include "platform/Memory.h"

namespace zolvik {

EffectRun::EffectRun(Session& p, const EffectDef& effect)
    : canvas(p.canvas), def(effect), session_(p), m_(p.m), ownProgress_(windowProgress(p)) {
    progress_ = ownProgress_.get();
}

EffectRun::~EffectRun() = default;

void EffectRun::avanza(double row) {
    progress_->advance(row);
}

void EffectRun::showProgress() {
    if (progressShown_) return;
    progressShown_ = true;
    progress_->shown();
    if (def.readsDump) reader_.emplace(session_.dumpFile());
}

double EffectRun::value() const {
    const int slot = m_.ParamIndex;
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_.Valori.size()) return 0.0;
    return m_.Valori[static_cast<std::size_t>(slot)];
}

const PixelBuffer& EffectRun::background() {
    CanvasProblem problem;
    if (!canvas.makeBackground(&problem)) throw EffectFailure(problem.italian, problem.english);
    return canvas.background();
}

PixelGrid& EffectRun::pixelArray() {
    m_.PixelArray.ensureFor(canvas.width(), canvas.height());
    return m_.PixelArray;
}

PixelGrid& EffectRun::pixelArray2() {
    m_.PixelArray2.ensureFor(canvas.width(), canvas.height());
    return m_.PixelArray2;
}

void EffectRun::cattura() {
    writeCattura(canvas, W(), H(), session_.dumpFile());
}

void EffectRun::catturaMez() {
    writeCatturaMez(canvas, W(), H(), session_.dumpFile());
}

void EffectRun::cattuVett() {
    fillCattuVett(canvas, W(), H(), pixelArray());
}

DumpWriter& EffectRun::beginDump() {
    writer_.emplace(session_.dumpFile());
    return *writer_;
}

void EffectRun::endDump() {
    if (writer_) writer_->close();
    writer_.reset();
}

void EffectRun::writeDump(std::size_t rows, std::size_t valuesPerRow, const DumpRowFormat& format,
                          const std::function<void()>& opened) {
    writeDumpRows(session_.dumpFile(), rows, valuesPerRow, format, opened);
}

void EffectRun::readDumpRows(int rows, std::size_t perRow, const DumpRowsWork& work,
                             std::size_t blockValues) {
    if (rows <= 0) return;
    // Blocks of about an eighth of the dump: the first block's reading and
    // the last one's work, which nothing overlaps, stay short, and the
    // blocks stay few enough that handing them over costs little.
    const std::size_t total = static_cast<std::size_t>(rows) * perRow;
    const std::size_t perBlock =
        std::clamp(total / 8, std::min(kMinDumpBlockValues, blockValues), blockValues);
    const int blockRows = static_cast<int>(std::clamp<std::size_t>(
        perBlock / std::max<std::size_t>(perRow, 1), 1, static_cast<std::size_t>(rows)));
    // A few buffers, so that the work of one block can follow the one before
    // at once while this thread reads ahead; a buffer is read into again
    // once its block's work has ended.
    constexpr std::size_t kBuffers = 3;
    PixelBuffer buffers[kBuffers];
    TaskQueue painting;
    try {
        for (int y0 = 0, block = 0; y0 < rows; y0 += blockRows, ++block) {
            const int n = std::min(blockRows, rows - y0);
            painting.wait(kBuffers - 1);
            for (int y = y0; y < y0 + n; ++y) avanza(y);
            PixelBuffer& values = buffers[static_cast<std::size_t>(block) % kBuffers];
            values.resize(static_cast<std::size_t>(n) * perRow);
            readDump(values.data(), values.size());
            painting.post([&work, y0, n, data = values.data()] { work(y0, n, data); });
        }
        painting.wait();
    } catch (...) {
        // The buffers go with this frame: the work queued must end first.
        try {
            painting.wait();
        } catch (...) {
            // The first failure is the one reported.
        }
        throw;
    }
}

void EffectRun::closeDump() {
    writer_.reset();
    reader_.reset();
}

}  // namespace zolvik
