#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/Program.h"
#include "effects/EffectsTable.h"
#include "pipeline/PixelDump.h"

namespace zolvik {

// What an effect's body works with while the run frame holds it: the
// canvas, the working state, the copies of the picture, the random source
// and the progress update. Bodies are plain loops over these.
class EffectRun {
  public:
    EffectRun(Program& p, const EffectDef& effect)
        : program(p), canvas(p.canvas), m(p.m), def(effect) {}

    Program& program;
    Canvas& canvas;
    Modulo1& m;
    const EffectDef& def;

    // W and H: ImgWidth and ImgHeight as they are now (the even-size step of
    // the double photos lowers them during the run).
    int W() const { return m.ImgWidth; }
    int H() const { return m.ImgHeight; }

    // Avanza with the outer loop's counter.
    void avanza(double row);
    // Shows the progress window, captions it "Elab. " & EffectName, and
    // opens "elab.ser" for reading when the effect reads the dump; once per
    // run. The frame calls it, except for Copy::Own effects, whose bodies
    // call it where the progress window appears.
    void showProgress();

    // Rnd, and Randomize Timer.
    double rnd() { return program.rnd.next(); }
    float rndFloat() { return program.rnd.nextFloat(); }
    void reseed() { program.reseed(); }

    // Valori(ParamIndex): the parameter of a parameterised effect (0 when
    // there is none).
    double value() const;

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

    // Closes "elab.ser" after the body (the frame calls it).
    void closeDump();

  private:
    std::optional<DumpWriter> writer_;
    std::optional<DumpReader> reader_;
    bool progressShown_ = false;
};

}  // namespace zolvik
