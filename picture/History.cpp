#include "picture/History.h"

#include "app/Program.h"
#include "picture/Open.h"
#include "platform/Codec.h"

namespace zolvik {

namespace {

// Shows a history picture on the canvas and in the zoom view. The zoom view
// keeps its frame: the same stretch and size, the new picture scaled to it.
void showHistoryPicture(Program& p, const QImage& picture) {
    p.canvas.loadPicture(picture);
    p.roster.refer(FormId::Form9);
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
    p.roster.setCaption(FormId::Form2, name + QStringLiteral("   ") +
                                           QString::number(p.m.ImgWidth) + QStringLiteral("x") +
                                           QString::number(p.m.ImgHeight));
}

}  // namespace

void Undo_Click(Program& p, std::int16_t) {
    Modulo1& m = p.m;
    m.EffectCount = m.SavedEffectCount;
    m.Modified = true;
    p.ui.setMenuEnabled(kMenuSalva, true);
    p.ui.setMenuEnabled(kMenuUndo, false);
    p.ui.setMenuEnabled(kMenuOrig, true);
    p.ui.setMenuEnabled(kMenuRedo, true);
    p.ui.setPaletteEnabled(kPaletteUndo, false);
    p.ui.setPaletteEnabled(kPaletteOrig, true);
    p.ui.setPaletteEnabled(kPaletteRedo, true);
    // A failing save of the redo picture is skipped.
    if (!m.AfterOriginal) saveBitmap(p.canvas, p.paths.redoFile());
    m.AfterOriginal = false;
    m.AfterUndo = true;
    loadHistoryFile(p, m.BackupPath);
    setCanvasCaption(p, m.EffectName);
    m.SavedPath.clear();
}

void Redo_Click(Program& p, std::int16_t) {
    Modulo1& m = p.m;
    // The redo picture is read first: when it cannot be, Ripristina says so
    // and changes nothing, so the picture, the menus and the state still
    // agree (and Ripristina can be tried again).
    const DecodeResult redo = decodePicture(p.paths.redoFile(), MemoryCheck::AlreadyHeld);
    if (!redo.ok()) {
        p.warn(
            QStringLiteral("Impossibile ripristinare l'immagine: il file temp2.bml "
                           "non è leggibile. L'immagine è rimasta com'era."));
        return;
    }
    m.EffectCount = m.SavedEffectCount;
    m.Modified = true;
    p.ui.setMenuEnabled(kMenuSalva, true);
    if (m.EffectCount > 1) p.ui.setMenuEnabled(kMenuUndo, true);
    p.ui.setMenuEnabled(kMenuOrig, true);
    p.ui.setMenuEnabled(kMenuRedo, false);
    if (m.EffectCount > 1) p.ui.setPaletteEnabled(kPaletteUndo, true);
    p.ui.setPaletteEnabled(kPaletteOrig, true);
    p.ui.setPaletteEnabled(kPaletteRedo, false);
    showHistoryPicture(p, redo.image);
    setCanvasCaption(p, m.EffectName);
    m.AfterOriginal = false;
    m.AfterUndo = false;
}

void Orig_Click(Program& p, std::int16_t) {
    Modulo1& m = p.m;
    m.SavedPath.clear();
    p.ui.setMenuEnabled(kMenuSalva, false);
    if (m.EffectCount > 1) p.ui.setMenuEnabled(kMenuUndo, true);
    p.ui.setMenuEnabled(kMenuOrig, false);
    p.ui.setMenuEnabled(kMenuRedo, true);
    if (m.EffectCount > 1) p.ui.setPaletteEnabled(kPaletteUndo, true);
    p.ui.setPaletteEnabled(kPaletteOrig, false);
    p.ui.setPaletteEnabled(kPaletteRedo, true);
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
