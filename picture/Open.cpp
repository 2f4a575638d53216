#include "picture/Open.h"

#include <QCoreApplication>
#include <functional>
#include <future>
#include <optional>
#include <system_error>

#include "picture/History.h"
#include "picture/Save.h"
#include "picture/ZoomView.h"
#include "platform/Codec.h"
#include "platform/FileNames.h"
#include "platform/PictureFormats.h"
#include "platform/TextFile.h"
#include "session/MenuStates.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// "percors.dat" lives in the per-user data folder beside "valori.tip",
// never in the folder the program was started from; "" when that folder
// cannot be made.
QString pathFile(const Session& p) {
    const QString folder = p.paths.dataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/percors.dat");
}

// What the program calls an existing file: anything the file system has
// under that name.
bool exists(const QString& path) {
    return pathExists(path);
}

}  // namespace

QString pictureNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

namespace {

// The open command with the choice of a file given by `choose`: the open
// dialog for "&Apri", a fixed path for a file named on the command line or
// dropped on a window. Everything around the choice is the same.
void openWith(Session& p,
              const std::function<std::optional<QString>(const FileDialogRequest&)>& choose,
              PictureAhead* ahead = nullptr) {
    WorkingState& m = p.m;
    CommonDialog& dialog = p.dialog;

    const QString lastPathBefore = m.LastPath;
    bool declined = false;  // the save question was answered No
    if (m.Modified) {
        const MsgAnswer answer =
            p.ui.messageBox(saveChangesQuestion(p), MsgButtons::YesNoCancel, MsgIcon::Question,
                            QCoreApplication::translate("Messages", "Messaggio!"));
        // Annulla: nothing is opened, the picture stays as it was.
        if (answer == MsgAnswer::Cancel) return;
        if (answer == MsgAnswer::Yes) {
            // Unsaved work is never dropped after Yes: when the save does not
            // happen (dialog cancelled, write failed) the open is abandoned
            // and the picture stays modified.
            if (!SalvaFile(p)) return;
            m.EffectCount = 0;
        } else {
            declined = true;
        }
        m.Modified = false;
    }

    const QString remembered = pathFile(p);
    if (!remembered.isEmpty() && pathExists(remembered)) {
        if (const auto fields = readFields(remembered, 1); fields && !fields->isEmpty())
            m.LastPath = fields->front();
    }

    p.roster.refer(FormId::DialogHost);
    dialog.InitDir = m.LastPath;
    dialog.Filter = openDialogFilter();
    const QString prev = dialog.FileName;
    m.LastPath = prev;

    // Only a cancelled dialog opens nothing: a name the user accepted is
    // opened fresh from disk, even when it is the one the dialog held.
    const auto accepted =
        choose({dialog.InitDir, dialog.FileName, dialog.Filter, dialog.DefaultExt});
    if (accepted) dialog.FileName = *accepted;

    if (!dialog.FileName.isEmpty() && !exists(dialog.FileName)) {
        p.ui.messageBox(
            QCoreApplication::translate("Messages", "File %1 non trovato!").arg(dialog.FileName),
            MsgButtons::Ok, MsgIcon::Exclamation,
            QCoreApplication::translate("Messages", "Attenzione!"));
        dialog.FileName.clear();
    }

    m.LastPath = dialog.FileName;
    const QString chosen = m.LastPath;
    const bool opens = accepted && !chosen.isEmpty();
    if (!opens && declined) {
        // The user declined to save and then opened nothing (cancelled, or
        // named a missing file): the picture keeps counting as modified.
        m.LastPath.clear();
        m.Modified = true;
    }

    // Remembering the path is a convenience: a data folder that cannot be
    // written does not stop the open. Its atomic, durable write (the wait
    // for the disk can be long) runs on a thread of its own beside the
    // decoding; the picture is shown, and the command ends, only once it
    // is done, so the path is kept however the program ends afterwards.
    std::future<void> remembering;
    if (exists(chosen) && !remembered.isEmpty()) {
        auto write = [file = remembered, line = quoted(chosen)] { writeCrlfLines(file, {line}); };
        try {
            remembering = std::async(std::launch::async, write);
        } catch (const std::system_error&) {
            write();  // no thread to be had: written here and now
        }
    }

    p.workingDir = p.paths.runFolder();
    p.roster.refer(FormId::CanvasWindow);

    if (m.LastPath != prev || opens) {
        const QString originalPath = m.OriginalPath;
        const double zoomFactor = m.ZoomFactor;
        const std::int16_t effectCount = m.EffectCount;
        m.OriginalPath = m.LastPath;
        m.ZoomFactor = 1;
        m.EffectCount = 0;
        const bool loads = !m.Modified && !pictureNameOf(m.LastPath).isEmpty();
        if (Estrai(p, m.LastPath, {ahead, &remembering})) {
            // A new picture starts a new saved path: a later Yes to a save
            // question must never write over the file saved for the
            // previous picture.
            if (loads) m.SavedPath.clear();
        } else {
            // The chosen file could not be decoded (reported already): the
            // previous picture stays, and with it everything that describes
            // it; an unsaved picture still counts as modified, and the
            // dialog keeps its previous name, so choosing the file again
            // tries it again.
            m.LastPath = lastPathBefore;
            m.OriginalPath = originalPath;
            m.ZoomFactor = zoomFactor;
            m.EffectCount = effectCount;
            if (declined) m.Modified = true;
            dialog.FileName = prev;
        }
    }
    if (remembering.valid()) remembering.get();
}

}  // namespace

void Apri_Click(Session& p, std::int16_t) {
    openWith(p, [&p](const FileDialogRequest& request) { return p.ui.openFileDialog(request); });
}

void openPath(Session& p, const QString& path, PictureAhead* ahead) {
    openWith(
        p, [&path](const FileDialogRequest&) { return std::optional<QString>(path); }, ahead);
}

PictureAhead::PictureAhead(const QString& path) : path_(path) {
    try {
        result_ = std::async(std::launch::async, [path] { return decodePicture(path); });
    } catch (const std::system_error&) {
        // No thread to be had: the open decodes the picture itself.
    }
}

std::optional<DecodeResult> PictureAhead::take(const QString& path) {
    if (path != path_ || !result_.valid()) return std::nullopt;
    return result_.get();
}

bool Estrai(Session& p, const QString& path, const LoadingAside& aside) {
    WorkingState& m = p.m;
    const QString previousName = m.PictureName;
    m.PictureName = pictureNameOf(path);
    if (m.PictureName.isEmpty()) return true;
    if (!path.isEmpty() && !m.Modified) {
        if (!Carica(p, path, aside)) {
            m.PictureName = previousName;
            return false;
        }
        Abilita(p);
        showHistorySteps(p, HistoryStep::None, HistoryTargets::Both);
    }
    setMenuState(p, kMenuSalva, false);
    return true;
}

bool takePicture(Workspace& p, QImage picture, BackgroundSource background) {
    HeldPicture held;
    if (!canvasPixelsOf(std::move(picture), held) ||
        !p.canvas.loadPicture(std::move(held), std::move(background)))
        return false;
    p.m.ImgWidth = static_cast<std::int16_t>(p.canvas.controlWidth() - 4);
    p.m.ImgHeight = static_cast<std::int16_t>(p.canvas.controlHeight() - 4);
    return true;
}

bool Carica(Session& p, const QString& path, const LoadingAside& aside) {
    WorkingState& m = p.m;
    // A big or slow picture decodes while the windows stay drawn; the
    // previous picture stays until the new one is ready.
    DecodeResult decoded;
    p.ui.runBusy([&decoded, &path, &aside] {
        std::optional<DecodeResult> early = aside.ahead ? aside.ahead->take(path) : std::nullopt;
        decoded = early ? std::move(*early) : decodePicture(path);
        if (aside.remembering && aside.remembering->valid()) aside.remembering->wait();
    });
    if (!decoded.ok()) {
        p.warn(decoded.error);
        return false;
    }
    if (!takePicture(p, decoded.image)) {
        p.warn(
            QCoreApplication::translate("Messages", "Memoria insufficiente per aprire il file %1.")
                .arg(pictureNameOf(path)));
        return false;
    }

    // Sizing the canvas window shows the palette (its resize handler).
    p.roster.setGeometry(FormId::CanvasWindow, {0, 0, m.ImgWidth * 15.8, m.ImgHeight * 16.8});

    p.roster.refer(FormId::ZoomView);
    p.ui.setZoomImage(decoded.image, false, pixelsToTwips(decoded.image.width()),
                      pixelsToTwips(decoded.image.height()));
    p.roster.resize(FormId::ZoomView, m.ImgWidth * 15.0, m.ImgHeight * 15.2);
    showZoomView(p);
    // The palette keeps clear of the view's title-bar buttons and of the
    // main window.
    placePaletteBesideView(p);
    showZoomSteps(p);

    p.roster.raise(FormId::Palette);
    p.roster.raise(FormId::MainWindow);

    const QString size =
        QString::number(m.ImgWidth) + QStringLiteral("x") + QString::number(m.ImgHeight);
    p.roster.setCaption(FormId::CanvasWindow, m.PictureName + QStringLiteral("   ") + size);
    p.roster.setCaption(FormId::ZoomView, m.PictureName + QStringLiteral("  (") +
                                              QString::number(m.ImgWidth) + QStringLiteral(" x ") +
                                              QString::number(m.ImgHeight) +
                                              QStringLiteral(") - 100%"));
    return true;
}

}  // namespace zolvik
