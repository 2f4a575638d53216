#include "picture/Save.h"

#include "app/Program.h"
#include "picture/Open.h"
#include "platform/Codec.h"
#include "platform/FileNames.h"
#include "platform/PictureFormats.h"

namespace zolvik {

namespace {

// The dialog's default extension: a name typed without one gets it.
QString withDefaultExtension(const QString& fileName, const QString& ext) {
    if (ext.isEmpty() || pictureNameOf(fileName).contains(QLatin1Char('.'))) return fileName;
    return fileName + QLatin1Char('.') + ext;
}

}  // namespace

QString saveChangesQuestion(const Program& p) {
    return QStringLiteral("Salvare i cambiamenti del file ") +
           (p.m.SavedPath.isEmpty() ? QStringLiteral("elaborato?")
                                    : p.m.SavedPath + QStringLiteral("?"));
}

QString bitmapPathFor(const QString& fileName) {
    if (fileName.size() < 4) return QString();
    return fileName.left(fileName.size() - 4) + QStringLiteral(".bmp");
}

void Salva_Click(Program& p, std::int16_t) {
    SalvaFile(p);
}

bool SalvaFile(Program& p) {
    CommonDialog& dialog = p.dialog;
    p.roster.refer(FormId::Form3);
    dialog.FileName.clear();
    dialog.DefaultExt = QStringLiteral("bmp");
    dialog.Filter = saveDialogFilter(pictureFormats().first(1));

    QString path;
    for (;;) {
        const auto chosen = p.ui.saveFileDialog(
            {dialog.InitDir, dialog.FileName, dialog.Filter, dialog.DefaultExt});
        if (!chosen) return false;  // cancelled: nothing is saved
        dialog.FileName = withDefaultExtension(*chosen, dialog.DefaultExt);
        path = bitmapPathFor(dialog.FileName);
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
    QString error;
    if (!saveBitmap(p.canvas, path, &error)) {
        p.warn(error);
        return false;
    }
    // What Estrai does for a modified picture: rename, and disable
    // "&Salva File" until the next change.
    p.m.PictureName = pictureNameOf(path);
    p.ui.setMenuEnabled(kMenuSalva, false);
    p.m.SavedPath = path;
    p.roster.setCaption(FormId::Form2, p.m.PictureName);
    p.m.Modified = false;
    return true;
}

}  // namespace zolvik
