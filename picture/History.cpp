#include "picture/History.h"

#include "picture/Open.h"
#include "platform/Codec.h"
#include "session/MenuStates.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// Shows a history picture on the canvas and in the zoom view. The zoom view
// keeps its frame: the same stretch and size, the new picture scaled to it.
void showHistoryPicture(Session& p) {
    p.roster.refer(FormId::ZoomView);
    p.ui.setZoomImage(p.canvas.currentImage(), p.ui.zoomImageStretched(), p.ui.zoomImageWidth(),
                      p.ui.zoomImageHeight());
}

// Shows the backup picture (the one before the last effect), which
// BackupPath names once an effect has run. A step without one is skipped:
// the canvas keeps its picture.
void loadBackup(Session& p) {
    if (p.m.BackupPath.isEmpty()) return;
    if (p.canvas.loadPicture(p.history.backup)) showHistoryPicture(p);
}

// Shows the picture file the program opened (Originale); a missing or
// unreadable file is skipped like a missing backup.
void loadPictureFile(Session& p, const QString& path) {
    if (path.isEmpty()) return;
    DecodeResult decoded = decodePicture(path, MemoryCheck::AlreadyHeld);
    if (decoded.ok() && p.canvas.loadPicture(std::move(decoded.image))) showHistoryPicture(p);
}

void setCanvasCaption(Session& p, const QString& name) {
    p.roster.setCaption(FormId::CanvasWindow,
                        name + QStringLiteral("   ") + QString::number(p.m.ImgWidth) +
                            QStringLiteral("x") + QString::number(p.m.ImgHeight));
}

}  // namespace

void showHistorySteps(Session& p, HistoryStep step, HistoryTargets targets) {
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
        apply(undo, [&](bool on) { setMenuState(p, kMenuUndo, on); });
        apply(orig, [&](bool on) { setMenuState(p, kMenuOrig, on); });
        apply(redo, [&](bool on) { setMenuState(p, kMenuRedo, on); });
    }
    if (targets != HistoryTargets::Menu) {
        apply(undo, [&](bool on) { setPaletteState(p, kPaletteUndo, on); });
        apply(orig, [&](bool on) { setPaletteState(p, kPaletteOrig, on); });
        apply(redo, [&](bool on) { setPaletteState(p, kPaletteRedo, on); });
    }
}

void Undo_Click(Session& p, std::int16_t) {
    WorkingState& m = p.m;
    m.EffectCount = m.SavedEffectCount;
    m.Modified = true;
    setMenuState(p, kMenuSalva, true);
    showHistorySteps(p, HistoryStep::Undo, HistoryTargets::Both);
    // Without the memory to keep the redo picture, the one kept before stays.
    if (!m.AfterOriginal) p.canvas.holdCurrent(p.history.redo);
    m.AfterOriginal = false;
    m.AfterUndo = true;
    loadBackup(p);
    setCanvasCaption(p, m.EffectName);
    m.SavedPath.clear();
}

void Redo_Click(Session& p, std::int16_t) {
    WorkingState& m = p.m;
    // When there is no redo picture (it could not be kept) or no memory to
    // show it, Ripristina says so and changes nothing, so the picture, the
    // menus and the state still agree (and Ripristina can be tried again).
    if (!p.canvas.loadPicture(p.history.redo)) {
        p.warn(
            QStringLiteral("Impossibile ripristinare l'immagine: il file temp2.bml "
                           "non è leggibile. L'immagine è rimasta com'era."));
        return;
    }
    m.EffectCount = m.SavedEffectCount;
    m.Modified = true;
    setMenuState(p, kMenuSalva, true);
    showHistorySteps(p, HistoryStep::Effect, HistoryTargets::Both);
    showHistoryPicture(p);
    setCanvasCaption(p, m.EffectName);
    m.AfterOriginal = false;
    m.AfterUndo = false;
}

void Orig_Click(Session& p, std::int16_t) {
    WorkingState& m = p.m;
    m.SavedPath.clear();
    setMenuState(p, kMenuSalva, false);
    showHistorySteps(p, HistoryStep::Original, HistoryTargets::Both);
    // Without the memory to keep the redo picture, the one kept before stays.
    if (!m.AfterUndo) p.canvas.holdCurrent(p.history.redo);
    m.AfterOriginal = true;
    m.AfterUndo = false;
    m.SavedEffectCount = m.EffectCount;
    m.EffectCount = 0;
    loadPictureFile(p, m.LastPath);
    // Without Modified this reloads the file through Carica and puts the
    // menus and the palette into the state of a picture just opened; a
    // failure there has been reported and is skipped.
    Estrai(p, m.OriginalPath);
    setCanvasCaption(p, m.PictureName);
    m.Modified = false;
}

}  // namespace zolvik
