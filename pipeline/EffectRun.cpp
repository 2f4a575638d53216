#include "pipeline/EffectRun.h"

#include "pipeline/RunFrame.h"

namespace zolvik {

void EffectRun::avanza(double row) {
    Avanza(program, row);
}

void EffectRun::showProgress() {
    if (progressShown_) return;
    progressShown_ = true;
    program.roster.show(FormId::Form4);
    program.roster.setCaption(FormId::Form4, QStringLiteral("Elab. ") + m.EffectName);
    if (def.readsDump) reader_.emplace(program.dumpFile());
}

double EffectRun::value() const {
    const int slot = m.ParamIndex;
    if (slot < 0 || static_cast<std::size_t>(slot) >= m.Valori.size()) return 0.0;
    return m.Valori[static_cast<std::size_t>(slot)];
}

PixelGrid& EffectRun::pixelArray() {
    m.PixelArray.ensureFor(canvas.width(), canvas.height());
    return m.PixelArray;
}

PixelGrid& EffectRun::pixelArray2() {
    m.PixelArray2.ensureFor(canvas.width(), canvas.height());
    return m.PixelArray2;
}

void EffectRun::cattura() {
    writeCattura(canvas, W(), H(), program.dumpFile());
}

void EffectRun::catturaMez() {
    writeCatturaMez(canvas, W(), H(), program.dumpFile());
}

void EffectRun::cattuVett() {
    fillCattuVett(canvas, W(), H(), pixelArray());
}

DumpWriter& EffectRun::beginDump() {
    writer_.emplace(program.dumpFile());
    return *writer_;
}

void EffectRun::endDump() {
    if (writer_) writer_->close();
    writer_.reset();
}

void EffectRun::writeDump(std::size_t rows, std::size_t valuesPerRow, const DumpRowFormat& format,
                          const std::function<void()>& opened) {
    writeDumpRows(program.dumpFile(), rows, valuesPerRow, format, opened);
}

void EffectRun::closeDump() {
    writer_.reset();
    reader_.reset();
}

}  // namespace zolvik
