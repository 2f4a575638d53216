#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "pipeline/EffectDef.h"
#include "pipeline/EffectFrame.h"
#include "pipeline/PixelDump.h"
#include "platform/Parallel.h"
#include "session/Session.h"

namespace zolvik {

// What an effect's body works with while the run frame holds it, and
// nothing more: the canvas and the picture's sizes, the progress update,
// the random source, the parameter, the copies of the picture and the
// dump, and the executor's loops. Bodies are plain loops over these; the
// rest of the session (windows, history, files) stays with the frame.
class EffectRun {
  public:
    EffectRun(Workspace& w, const EffectDef& effect, RunProgress& progress)
        : canvas(w.canvas), def(effect), session_(w), m_(w.m), progress_(&progress) {}
    // A run whose progress is the session's progress window (the program's
    // frame, and tests and benchmarks that run a body by itself).
    EffectRun(Session& p, const EffectDef& effect);
    ~EffectRun();
    EffectRun(const EffectRun&) = delete;
    EffectRun& operator=(const EffectRun&) = delete;

    Canvas& canvas;
    const EffectDef& def;

    // W and H: ImgWidth and ImgHeight as they are now (the even-size step of
    // the double photos lowers them during the run).
    int W() const { return m_.ImgWidth; }
    int H() const { return m_.ImgHeight; }
    // The even-size step of the double photos and Multifoto: an odd
    // ImgWidth or ImgHeight is lowered by one (the canvas keeps its size).
    void makeEvenSize() {
        if (m_.ImgHeight % 2 != 0) --m_.ImgHeight;
        if (m_.ImgWidth % 2 != 0) --m_.ImgWidth;
    }

    // Avanza with the outer loop's counter.
    void avanza(double row);
    // Shows the progress window, captions it "Elab. " & EffectName, and
    // opens "elab.ser" for reading when the effect reads the dump; once per
    // run. The frame calls it, except for Copy::Own effects, whose bodies
    // call it where the progress window appears.
    void showProgress();

    // Rnd, and Randomize Timer.
    double rnd() { return session_.rnd.next(); }
    float rndFloat() { return session_.rnd.nextFloat(); }
    void reseed() { session_.reseed(); }
    // The random source itself and the clock that re-seeds it, for a body
    // that works its draws out ahead (ahead / skip) or re-seeds in a loop.
    RandomSource& random() { return session_.rnd; }
    const Clock& clock() const { return session_.clock; }

    // Valori(ParamIndex): the parameter of a parameterised effect (0 when
    // there is none).
    double value() const;

    // The background picture Clear puts back (Canvas::background), made
    // first when the canvas has left it to its source; throws EffectFailure
    // with the reason when it cannot be made. Effects reach it only here.
    const PixelBuffer& background();

    // PixelArray and PixelArray2, sized for the canvas.
    PixelGrid& pixelArray();
    PixelGrid& pixelArray2();

    // The copy procedures, over the current W and H.
    void cattura();     // full dump to "elab.ser"
    void catturaMez();  // odd coordinates only
    void cattuVett();   // PixelArray

    // An effect's own dump: beginDump() creates "elab.ser"; write values in
    // loop order; endDump() closes it.
    DumpWriter& beginDump();
    void endDump();

    // An effect's own dump in one go: "elab.ser" is created, `opened` runs
    // (e.g. the progress updates of the writing loop), then `rows` rows of
    // at most `valuesPerRow` values are formatted, possibly on several
    // threads, and written in order (see writeDumpRows). `format` only
    // reads the canvas.
    void writeDump(std::size_t rows, std::size_t valuesPerRow, const DumpRowFormat& format,
                   const std::function<void()>& opened = {});

    // The next value of "elab.ser" (opened by showProgress()).
    Color readDump() { return reader_->next(); }
    // The next n values of "elab.ser" at `out` (n calls of readDump()).
    void readDump(Color* out, std::size_t n) { reader_->next(out, n); }

    // The dump read as `rows` rows of `perRow` values, in blocks of whole
    // rows (an eighth of the dump, from kMinDumpBlockValues up to
    // `blockValues` values each): for each block, avanza(y) for its rows,
    // then its values are read, then work(y0, n, values) is queued for the
    // block's rows y0 .. y0 + n - 1 on a task queue of the executor
    // (platform/Executor.h), so it runs on another thread while this thread
    // reads on. The blocks' work runs one block at a time, in row
    // order, so it paints what a loop over the rows would; it may use
    // parallelFor, but not the progress window or the random source. A
    // failure while reading or inside `work` is thrown here once the work
    // queued has ended.
    using DumpRowsWork = std::function<void(int y0, int rows, const Color* values)>;
    static constexpr std::size_t kMinDumpBlockValues = std::size_t{1} << 18;
    static constexpr std::size_t kDumpBlockValues = std::size_t{1} << 20;
    void readDumpRows(int rows, std::size_t perRow, const DumpRowsWork& work,
                      std::size_t blockValues = kDumpBlockValues);

    // parallelFor (platform/Parallel.h): the loops of a block of rows, a
    // few tens of microseconds each, find the executor's workers still
    // awake from the loop before.
    void parallelFor(std::size_t n, std::size_t grain,
                     const std::function<void(std::size_t begin, std::size_t end)>& body) {
        zolvik::parallelFor(n, grain, body);
    }

    // Closes "elab.ser" after the body (the frame calls it).
    void closeDump();

    // The dump's file, "elab.ser" in the working directory.
    QString dumpFile() const { return session_.dumpFile(); }

  private:
    Workspace& session_;
    WorkingState& m_;
    std::unique_ptr<RunProgress> ownProgress_;
    RunProgress* progress_;
    std::optional<DumpWriter> writer_;
    std::optional<DumpReader> reader_;
    bool progressShown_ = false;
};

}  // namespace zolvik
