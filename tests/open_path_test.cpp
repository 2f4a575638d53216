// A file named on the command line or dropped on a window is opened exactly
// as "&Apri" opens it when the same path is chosen in the dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/MainWindow.h"
#include "app/MenuTable.h"
#include "support/PictureFiles.h"

namespace zolvik {
namespace {

using test::PictureFiles;

// Everything the open command leaves behind that a user or a later command
// could see, with the picture folder written as "<dir>".
QStringList snapshot(PictureFiles& f) {
    Program& p = f.p();
    const WorkingState& m = p.m;
    const QString dir = f.files.path();
    QStringList s;
    auto add = [&](const QString& line) {
        s << QString(line).replace(dir, QStringLiteral("<dir>"));
    };
    add(QStringLiteral("LastPath=%1 OriginalPath=%2 PictureName=%3 SavedPath=%4")
            .arg(m.LastPath, m.OriginalPath, m.PictureName, m.SavedPath));
    add(QStringLiteral("Modified=%1 EffectCount=%2 ZoomFactor=%3 size=%4x%5")
            .arg(m.Modified)
            .arg(m.EffectCount)
            .arg(m.ZoomFactor)
            .arg(m.ImgWidth)
            .arg(m.ImgHeight));
    add(QStringLiteral("dialog=%1").arg(p.dialog.FileName));
    for (FormId id : {FormId::CanvasWindow, FormId::ZoomView, FormId::Palette})
        add(QStringLiteral("form %1 visible=%2 caption=%3")
                .arg(QLatin1String(formName(id)))
                .arg(f.t.ui.isVisible(id))
                .arg(f.t.ui.caption(id)));
    QString menus;
    for (int i = 1; i <= kMenuCount; ++i) menus += f.t.ui.menuEnabled(i) ? 'E' : '-';
    add(QStringLiteral("menus=") + menus);
    for (const auto& msg : f.t.ui.messages) add(QStringLiteral("message: ") + msg.text);
    for (const auto& d : f.t.ui.dialogs)
        if (d.save) add(QStringLiteral("save dialog"));
    QFile pathFile(f.pathFile());
    add(QStringLiteral("percors.dat=") + (pathFile.open(QIODevice::ReadOnly)
                                              ? QString::fromUtf8(pathFile.readAll())
                                              : QStringLiteral("(none)")));
    add(QStringLiteral("canvas=%1x%2 pixel0=%3")
            .arg(p.canvas.width())
            .arg(p.canvas.height())
            .arg(p.canvas.readPixel(0, 0)));
    return s;
}

struct Case {
    const char* what;
    const char* fixture;  // copied to the picture folder as "chosen.<ending>"; null: missing
    const char* name;
    bool modifiedBefore;  // a picture is open and has an effect applied
    std::vector<MsgAnswer> answers;
    std::vector<std::optional<QString>> saveDialog;  // answers for a save dialog
};

const Case kCases[] = {
    {"a picture", "open_4x3.gif", "chosen.gif", false, {}, {}},
    {"a missing file", nullptr, "missing.png", false, {}, {}},
    {"a file that does not decode", "notapicture.jpg", "chosen.jpg", false, {}, {}},
    {"over a modified picture, not saved",
     "open_300x200.jpg",
     "chosen.jpg",
     true,
     {MsgAnswer::No},
     {}},
    {"over a modified picture, saved",
     "open_300x200.jpg",
     "chosen.jpg",
     true,
     {MsgAnswer::Yes},
     {QStringLiteral("SAVED")}},
    {"over a modified picture, save cancelled",
     "open_300x200.jpg",
     "chosen.jpg",
     true,
     {MsgAnswer::Yes},
     {std::nullopt}},
};

// How a case opens its file: "&Apri" with the dialog answering it, openPath,
// or openPath with the picture decoded ahead (`zolvik FILE`).
enum class How { Dialog, Path, DecodedAhead };

// Runs one case; `aheadTaken` tells whether the open took the picture
// decoded ahead.
QStringList run(const Case& c, How how, bool* aheadTaken = nullptr) {
    PictureFiles f;
    Program& p = f.p();
    if (c.modifiedBefore) {
        f.open(f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("first.gif")));
        test::runMenuEntry(p, menuIndex("Specchio"));
        EXPECT_EQ(p.m.Modified, 1);
    }
    const QString chosen =
        c.fixture ? f.picture(QString::fromLatin1(c.fixture), QString::fromLatin1(c.name))
                  : f.path(QString::fromLatin1(c.name));
    for (MsgAnswer a : c.answers) f.t.ui.messageAnswers.push_back(a);
    for (const auto& answer : c.saveDialog)
        f.t.ui.dialogAnswers.push_back(answer ? std::optional<QString>(f.path(*answer))
                                              : std::nullopt);
    const std::size_t dialogsBefore = f.t.ui.dialogs.size();
    if (how != How::Dialog) {
        std::optional<PictureAhead> ahead;
        if (how == How::DecodedAhead) ahead.emplace(chosen);
        openPath(p, chosen, ahead ? &*ahead : nullptr);
        if (aheadTaken) *aheadTaken = ahead && !ahead->take(chosen);
        // No open dialog is shown (a save dialog may be).
        for (std::size_t i = dialogsBefore; i < f.t.ui.dialogs.size(); ++i)
            EXPECT_TRUE(f.t.ui.dialogs[i].save) << c.what;
    } else {
        // The save dialog (when asked) comes before the open dialog.
        f.t.ui.dialogAnswers.push_back(chosen);
        Apri_Click(p, kMenuApri);
    }
    return snapshot(f);
}

TEST(OpenPath, LeavesWhatTheOpenDialogLeaves) {
    for (const Case& c : kCases) {
        const QStringList byDialog = run(c, How::Dialog);
        EXPECT_EQ(run(c, How::Path), byDialog) << c.what;
        EXPECT_EQ(run(c, How::DecodedAhead), byDialog) << c.what << ", decoded ahead";
    }
}

TEST(OpenPath, ThePictureDecodedAheadIsTheOneLoaded) {
    // Taken by the open that loads its path, whatever the decoding gave.
    for (const Case& c : {kCases[0], kCases[2], kCases[4]}) {
        bool taken = false;
        run(c, How::DecodedAhead, &taken);
        EXPECT_TRUE(taken) << c.what;
    }
    // An open that loads nothing leaves it.
    bool taken = true;
    run(kCases[5], How::DecodedAhead, &taken);
    EXPECT_FALSE(taken);
    // A picture decoded ahead for another path is not used.
    PictureFiles f;
    const QString chosen = f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("a.gif"));
    const QString other = f.picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("b.jpg"));
    PictureAhead ahead(other);
    openPath(f.p(), chosen, &ahead);
    EXPECT_EQ(f.p().canvas.width(), 4);
    const std::optional<DecodeResult> left = ahead.take(other);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->image.width(), 300);
}

TEST(OpenPath, ThePathIsOnDiskWhenTheProgramEndsRightAfter) {
    // The path's write runs beside the decoding; quitting at once keeps it,
    // for a picture and for a folder (remembered, nothing loaded).
    for (const QString& name : {QStringLiteral("mare.jpg"), QStringLiteral("foto/")}) {
        PictureFiles f;
        const bool folder = name.endsWith('/');
        if (folder) QDir().mkpath(f.path(name));
        const QString chosen =
            folder ? f.path(name) : f.picture(QStringLiteral("open_300x200.jpg"), name);
        PictureAhead ahead(chosen);
        openPath(f.p(), chosen, &ahead);
        Esci_Click(f.p(), menuIndex("Esci"));
        ASSERT_TRUE(f.p().ended()) << name.toStdString();
        QFile pathFile(f.pathFile());
        ASSERT_TRUE(pathFile.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(pathFile.readAll(), QByteArray("\"") + chosen.toUtf8() + "\"\r\n");
        // Nothing half-written beside it.
        EXPECT_EQ(QDir(QFileInfo(f.pathFile()).absolutePath())
                      .entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("percors.dat")})
            << name.toStdString();
    }
}

TEST(OpenPath, TheCasesDoWhatTheySay) {
    // The comparison above holds only if the cases reach their paths.
    const QStringList loaded = run(kCases[0], How::Path);
    EXPECT_TRUE(loaded.contains(
        QStringLiteral("form ZoomView visible=1 caption=chosen.gif  (4 x 3) - 100%")))
        << loaded.join('\n').toStdString();
    const QStringList missing = run(kCases[1], How::Path);
    EXPECT_TRUE(missing.contains(QStringLiteral("message: File <dir>/missing.png non trovato!")))
        << missing.join('\n').toStdString();
    const QStringList undecodable = run(kCases[2], How::Path);
    EXPECT_TRUE(undecodable.filter(QStringLiteral("message: Impossibile aprire")).size() == 1)
        << undecodable.join('\n').toStdString();
    const QStringList cancelled = run(kCases[5], How::Path);
    EXPECT_TRUE(cancelled.contains(QStringLiteral("save dialog")));
    EXPECT_TRUE(cancelled.filter(QStringLiteral("Modified=1")).size() == 1);
}

TEST(OpenPath, ADropOpensOnlyWhenApriCanBeChosen) {
    PictureFiles f;
    Program& p = f.p();
    const QString picture = f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("d.gif"));
    f.t.ui.setMenuEnabled(kMenuApri, false);
    p.fileDropped(picture);
    EXPECT_FALSE(f.t.ui.isVisible(FormId::ZoomView));
    EXPECT_TRUE(p.m.PictureName.isEmpty());
    f.t.ui.setMenuEnabled(kMenuApri, true);
    p.fileDropped(picture);
    EXPECT_EQ(p.m.PictureName, QStringLiteral("d.gif"));
    EXPECT_TRUE(f.t.ui.isVisible(FormId::ZoomView));
    EXPECT_TRUE(f.t.ui.dialogs.empty());
}

}  // namespace
}  // namespace zolvik
