#include "picture/History.h"

#include <QCoreApplication>

#include "app/Program.h"
#include "picture/Open.h"
#include "platform/Codec.h"

namespace zolvik {

namespace {

// Shows a history picture on the canvas and in the zoom view. The zoom view
// keeps its frame: the same stretch and size, the new picture scaled to it.
void showHistoryPicture(Program& p, const QImage& picture) {
    p.canvas.loadPicture(picture);
    p.roster.refer(FormId::ZoomView);
    p.ui.setZoomImage(picture, p.ui.zoomImageStretched(), p.ui.zoomImageWidth(),
                      p.ui.zoomImageHeight());
}

// Loads a history file into the canvas and the zoom view. A missing or
// unreadable file is a step that is skipped: the canvas keeps its picture.
void loadHistoryFile(Program& p, const QString& path) {
    if (path.isEmpty()) return;
    const DecodeResult decoded = decodePicture(path, MemoryCheck::AlreadyHeld);
    if (decoded.ok()) showHistoryPicture(p, decoded.image);
}

void setCanvasCaption(Program& p, const QString& name) {
    p.roster.setCaption(FormId::CanvasWindow,
                        name + QStringLiteral("   ") + QString::number(p.m.ImgWidth) +
                            QStringLiteral("x") + QString::number(p.m.ImgHeight));
}

}  // namespace

void showHistorySteps(Program& p, HistoryStep step, HistoryTargets targets) {
    // Each of Annulla, Originale, Ripristina: enabled, disabled, or left as
    // it is.
    enum class State { On, Off, Keep };
    const State undoFromSecond = p.m.EffectCount > 1 ? State::On : State::Keep;
    State undo = State::Off, orig = State::Off, redo = State::Off;
    switch (step) {
        case HistoryStep::None:
            break;
        case HistoryStep::Effect:
            undo = undoFromSecond;
            orig = State::On;
            break;
        case HistoryStep::Undo:
            orig = State::On;
            redo = State::On;
            break;
        case HistoryStep::Original:
            undo = undoFromSecond;
            redo = State::On;
            break;
    }
    const auto apply = [](State state, auto set) {
        if (state != State::Keep) set(state == State::On);
    };
    if (targets != HistoryTargets::Palette) {
        apply(undo, [&](bool on) { p.ui.setMenuEnabled(kMenuUndo, on); });
        apply(orig, [&](bool on) { p.ui.setMenuEnabled(kMenuOrig, on); });
        apply(redo, [&](bool on) { p.ui.setMenuEnabled(kMenuRedo, on); });
    }
    if (targets != HistoryTargets::Menu) {
        apply(undo, [&](bool on) { p.ui.setPaletteEnabled(kPaletteUndo, on); });
        apply(orig, [&](bool on) { p.ui.setPaletteEnabled(kPaletteOrig, on); });
        apply(redo, [&](bool on) { p.ui.setPaletteEnabled(kPaletteRedo, on); });
    }
}

void Undo_Click(Program& p, std::int16_t) {
    WorkingState& m = p.m;
    m.EffectCount = m.SavedEffectCount;
    m.Modified = true;
    p.ui.setMenuEnabled(kMenuSalva, true);
    showHistorySteps(p, HistoryStep::Undo, HistoryTargets::Both);
    // A failing save of the redo picture is skipped.
    if (!m.AfterOriginal) saveBitmap(p.canvas, p.paths.redoFile());
    m.AfterOriginal = false;
    m.AfterUndo = true;
    loadHistoryFile(p, m.BackupPath);
    setCanvasCaption(p, m.EffectName);
    m.SavedPath.clear();
}

void Redo_Click(Program& p, std::int16_t) {
    WorkingState& m = p.m;
    // The redo picture is read first: when it cannot be, Ripristina says so
    // and changes nothing, so the picture, the menus and the state still
    // agree (and Ripristina can be tried again).
    const DecodeResult redo = decodePicture(p.paths.redoFile(), MemoryCheck::AlreadyHeld);
    if (!redo.ok()) {
        p.warn(QCoreApplication::translate("Messages",
                                           "Impossibile ripristinare l'immagine: il file temp2.bml "
                                           "non è leggibile. L'immagine è rimasta com'era."));
        return;
    }
    m.EffectCount = m.SavedEffectCount;
    m.Modified = true;
    p.ui.setMenuEnabled(kMenuSalva, true);
    showHistorySteps(p, HistoryStep::Effect, HistoryTargets::Both);
    showHistoryPicture(p, redo.image);
    setCanvasCaption(p, m.EffectName);
    m.AfterOriginal = false;
    m.AfterUndo = false;
}

void Orig_Click(Program& p, std::int16_t) {
    WorkingState& m = p.m;
    m.SavedPath.clear();
    p.ui.setMenuEnabled(kMenuSalva, false);
    showHistorySteps(p, HistoryStep::Original, HistoryTargets::Both);
    // A failing save of the redo picture is skipped.
    if (!m.AfterUndo) saveBitmap(p.canvas, p.paths.redoFile());
    m.AfterOriginal = true;
    m.AfterUndo = false;
    m.SavedEffectCount = m.EffectCount;
    m.EffectCount = 0;
    loadHistoryFile(p, m.LastPath);
    // Without Modified this reloads the file through Carica and puts the
    // menus and the palette into the state of a picture just opened; a
    // failure there has been reported and is skipped.
    Estrai(p, m.OriginalPath);
    setCanvasCaption(p, m.PictureName);
    m.Modified = false;
}

}  // namespace zolvik
