#include "picture/Save.h"

#include "picture/Open.h"
#include "picture/ZoomView.h"
#include "platform/FileNames.h"
#include "platform/PictureFormats.h"
#include "platform/PictureWriter.h"
#include "session/MenuStates.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// The dialog's default extension: a name typed without one gets it.
QString withDefaultExtension(const QString& fileName, const QString& ext) {
    if (ext.isEmpty() || pictureNameOf(fileName).contains(QLatin1Char('.'))) return fileName;
    return fileName + QLatin1Char('.') + ext;
}

}  // namespace

QString saveChangesQuestion(const Session& p) {
    return QStringLiteral("Salvare i cambiamenti del file ") +
           (p.m.SavedPath.isEmpty() ? QStringLiteral("elaborato?")
                                    : p.m.SavedPath + QStringLiteral("?"));
}

QString bitmapPathFor(const QString& fileName) {
    if (fileName.size() < 4) return QString();
    return fileName.left(fileName.size() - 4) + QStringLiteral(".bmp");
}

QString savePathFor(const QString& fileName) {
    if (!outputFormatForPath(fileName).isBitmap()) return fileName;
    return bitmapPathFor(fileName);
}

QString suggestedSaveName(const QString& pictureName) {
    if (pictureName.isEmpty()) return QString();
    const qsizetype dot = pictureName.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? pictureName.left(dot) : pictureName) + QStringLiteral(".bmp");
}

bool writeSavedPicture(Session& p, const QString& path) {
    // Encoding a big picture takes seconds (PNG, TIFF): the windows stay
    // drawn meanwhile, with the busy pointer, and input is dropped.
    WriteFailure failure;
    bool written = false;
    p.ui.runBusy(
        [&] { written = writePicture(p.canvas, path, outputFormatForPath(path), &failure); });
    if (written) return true;
    p.warn(QStringLiteral("Impossibile scrivere il file %1: %2.")
               .arg(pictureNameOf(path), failure.italian()));
    return false;
}

void Salva_Click(Session& p, std::int16_t) {
    SalvaFile(p);
}

bool SalvaFile(Session& p) {
    CommonDialog& dialog = p.dialog;
    p.roster.refer(FormId::DialogHost);
    dialog.FileName.clear();
    dialog.DefaultExt = QStringLiteral("bmp");
    dialog.Filter = saveDialogFilter();

    // The first time the name field holds the picture's name with the
    // bitmap's ending; after a "No" to the replace question, the name chosen.
    QString offered = suggestedSaveName(p.m.PictureName);
    QString path;
    for (;;) {
        const auto chosen =
            p.ui.saveFileDialog({dialog.InitDir, offered, dialog.Filter, dialog.DefaultExt});
        if (!chosen) return false;  // cancelled: nothing is saved
        dialog.FileName = withDefaultExtension(*chosen, dialog.DefaultExt);
        offered = dialog.FileName;
        path = savePathFor(dialog.FileName);
        if (path.isEmpty()) return false;
        if (!pathExists(path)) break;
        const MsgAnswer answer = p.ui.messageBox(
            QStringLiteral("File ") + path + QStringLiteral(" già esistente, sostituire i file?"),
            MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Attenzione!"));
        if (answer == MsgAnswer::Yes) break;
        // No: the dialog opens again.
    }

    // The file is written first, so that a failed write leaves the name,
    // SavedPath and Modified as they were.
    if (!writeSavedPicture(p, path)) return false;
    // What Estrai does for a modified picture: rename, and disable
    // "&Salva File" until the next change.
    p.m.PictureName = pictureNameOf(path);
    setMenuState(p, kMenuSalva, false);
    p.m.SavedPath = path;
    p.roster.setCaption(FormId::CanvasWindow, p.m.PictureName);
    // The zoom view names the file just saved too.
    if (p.ui.isLoaded(FormId::ZoomView)) setZoomCaption(p);
    p.m.Modified = false;
    return true;
}

}  // namespace zolvik
