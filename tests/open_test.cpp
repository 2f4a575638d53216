#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "effects/EffectsTable.h"
#include "picture/History.h"
#include "picture/Open.h"
#include "pipeline/RunFrame.h"
#include "platform/Codec.h"
#include "platform/PictureFormats.h"
#include "support/ParamNames.h"
#include "support/PictureFiles.h"

namespace zolvik {
namespace {

using test::PictureFiles;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture just opened, and the pixel colour it holds everywhere.
struct Opened : PictureFiles {
    QString mare = picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("mare.jpg"));
    Opened() { open(mare); }
};

TEST(Open, FirstOpenLoadsThePictureAndSizesTheWindows) {
    PictureFiles f;
    const QString mare = f.picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("mare.jpg"));
    ASSERT_FALSE(QFile::exists(f.pathFile()));
    f.open(mare);
    Program& p = f.p();
    HeadlessWindowSide& ui = f.t.ui;

    // The dialog starts from nothing and is given the picture filter.
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_FALSE(ui.dialogs[0].save);
    EXPECT_EQ(ui.dialogs[0].request.initialDir, QString());
    EXPECT_EQ(ui.dialogs[0].request.fileName, QString());
    EXPECT_EQ(ui.dialogs[0].request.filter, openDialogFilter());
    EXPECT_TRUE(ui.messages.empty());

    // "percors.dat" in the data folder holds the path in quotes; nothing is
    // left in the folder the program was started from.
    EXPECT_EQ(fileBytes(f.pathFile()), QByteArray("\"") + mare.toUtf8() + "\"\r\n");
    EXPECT_EQ(QFileInfo(f.pathFile()).absolutePath(),
              QFileInfo(p.paths.valuesFile()).absolutePath());
    EXPECT_TRUE(QDir(f.startDir).isEmpty());
    EXPECT_EQ(p.workingDir, p.paths.runFolder());

    EXPECT_EQ(p.m.ImgWidth, 300);
    EXPECT_EQ(p.m.ImgHeight, 200);
    ASSERT_EQ(p.canvas.width(), 300);
    const Color c = p.canvas.readPixel(150, 100);
    EXPECT_NEAR(redOf(c), 200, 3);
    EXPECT_NEAR(greenOf(c), 100, 3);
    EXPECT_NEAR(blueOf(c), 50, 3);

    EXPECT_EQ(ui.form(FormId::CanvasWindow).geometry, (TwipsRect{0, 0, 4740, 3360}));
    EXPECT_TRUE(ui.form(FormId::CanvasWindow).loaded);
    EXPECT_FALSE(ui.form(FormId::CanvasWindow).visible);
    EXPECT_EQ(ui.form(FormId::CanvasWindow).caption, QStringLiteral("mare.jpg   300x200"));
    // The zoom view: centred the first time, the picture at its natural size.
    EXPECT_EQ(ui.form(FormId::ZoomView).geometry,
              (TwipsRect{(ui.screenW - 4500) / 2, (ui.screenH - 3040) / 2, 4500, 3040}));
    EXPECT_TRUE(ui.form(FormId::ZoomView).visible);
    EXPECT_EQ(ui.form(FormId::ZoomView).caption, QStringLiteral("mare.jpg  (300 x 200) - 100%"));
    EXPECT_FALSE(ui.zoomStretch);
    EXPECT_EQ(ui.zoomImage.size(), QSize(300, 200));
    EXPECT_EQ(ui.zoomWidth, 4500);
    EXPECT_EQ(ui.zoomHeight, 3000);
    // Sizing the canvas window showed the palette.
    EXPECT_TRUE(ui.form(FormId::Palette).visible);

    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_EQ(p.m.EffectCount, 0);
    EXPECT_EQ(p.m.ZoomFactor, 1);
    EXPECT_EQ(p.m.LastPath, mare);
    EXPECT_EQ(p.m.OriginalPath, mare);
    EXPECT_EQ(p.m.PictureName, QStringLiteral("mare.jpg"));

    // Every file and effect command except "&Salva File"; no history step.
    for (int i = 1; i <= kMenuCount; ++i) {
        const bool expected =
            !(i == kMenuSalva || i == kMenuUndo || i == kMenuOrig || i == kMenuRedo);
        EXPECT_EQ(ui.menuEnabled(i), expected) << "menu " << i;
    }
    for (int b : {15, 16, 17}) EXPECT_FALSE(ui.paletteEnabled(b)) << "button " << b;
}

TEST(Open, NextOpenStartsFromTheRememberedPath) {
    PictureFiles f;
    const QString remembered = f.path(QStringLiteral("altro/mare.jpg"));
    QFile pathFile(f.pathFile());
    ASSERT_TRUE(pathFile.open(QIODevice::WriteOnly));
    pathFile.write(QByteArray("\"") + remembered.toUtf8() + "\"\r\n");
    pathFile.close();

    f.open(std::nullopt);
    ASSERT_EQ(f.t.ui.dialogs.size(), 1u);
    EXPECT_EQ(f.t.ui.dialogs[0].request.initialDir, remembered);
    // Cancelling opens nothing and shows nothing, yet the working folder is
    // the run folder from the first open command on.
    EXPECT_TRUE(f.t.ui.messages.empty());
    EXPECT_TRUE(f.p().canvas.isEmpty());
    EXPECT_FALSE(f.t.ui.form(FormId::ZoomView).loaded);
    EXPECT_EQ(f.p().workingDir, f.p().paths.runFolder());
    EXPECT_EQ(f.p().m.PictureName, QString());
}

TEST(Open, DecodesGifPixelsExactly) {
    PictureFiles f;
    f.open(f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("FOTO.GIF")));
    EXPECT_EQ(f.p().m.ImgWidth, 4);
    EXPECT_EQ(f.p().m.ImgHeight, 3);
    EXPECT_EQ(f.p().canvas.readPixel(0, 0), packColor(255, 0, 0));
    EXPECT_EQ(f.p().canvas.readPixel(2, 0), packColor(0, 0, 255));
    EXPECT_EQ(f.p().canvas.readPixel(1, 2), packColor(64, 32, 16));
    EXPECT_EQ(f.p().canvas.readPixel(3, 2), packColor(200, 100, 50));
    EXPECT_EQ(f.t.ui.form(FormId::CanvasWindow).caption, QStringLiteral("FOTO.GIF   4x3"));
}

// An accepted dialog opens the chosen file fresh from disk, also when it is
// the name the dialog held.
TEST(Open, ChoosingThePictureAlreadyOpenReloadsItFromDisk) {
    Opened f;
    const Color fromFile = f.p().canvas.readPixel(0, 0);
    f.p().canvas.setPixel(0, 0, 0x123456);
    f.p().m.ZoomFactor = 1.3;
    f.open(f.mare);
    // The dialog was offered the name it held.
    EXPECT_EQ(f.t.ui.dialogs.back().request.fileName, f.mare);
    EXPECT_EQ(f.p().canvas.readPixel(0, 0), fromFile);
    EXPECT_EQ(f.p().m.ZoomFactor, 1);
}

// Modified, No to the question, the same file chosen again: the file is
// shown, Originale brings it back after an effect, and the captions keep
// its name.
TEST(Open, NoThenTheSameFileShowsTheFileAndKeepsItsName) {
    Opened f;
    Program& p = f.p();
    const std::vector<Color> photo = p.canvas.pixels();
    runProcedure(p, "Specchio_Click");
    p.canvas.setPixel(0, 0, 0x123456);
    ASSERT_EQ(p.m.Modified, 1);
    f.open(f.mare, {MsgAnswer::No});
    EXPECT_EQ(p.canvas.pixels(), photo);
    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_EQ(p.m.LastPath, f.mare);
    EXPECT_EQ(p.m.OriginalPath, f.mare);
    EXPECT_EQ(p.m.PictureName, QStringLiteral("mare.jpg"));
    EXPECT_EQ(f.t.ui.caption(FormId::ZoomView), QStringLiteral("mare.jpg  (300 x 200) - 100%"));

    p.canvas.setPixel(0, 0, 0x123456);  // the picture is one colour: a mark that Capovolgi moves
    runProcedure(p, "Capov_Click");
    EXPECT_NE(p.canvas.pixels(), photo);
    EXPECT_TRUE(f.t.ui.caption(FormId::ZoomView).startsWith(QStringLiteral("mare.jpg  (")));
    Orig_Click(p, kMenuOrig);
    EXPECT_EQ(p.canvas.pixels(), photo);
    EXPECT_EQ(f.t.ui.caption(FormId::CanvasWindow), QStringLiteral("mare.jpg   300x200"));
}

TEST(Open, SaveQuestionNamesTheSavedPath) {
    Opened f;
    f.p().m.Modified = 1;
    f.open(std::nullopt, {MsgAnswer::No});
    f.p().m.Modified = 1;
    f.p().m.SavedPath = QStringLiteral("/foto/ritratto.bmp");
    f.open(std::nullopt, {MsgAnswer::No});
    ASSERT_EQ(f.t.ui.messages.size(), 2u);
    const auto& first = f.t.ui.messages[0];
    EXPECT_EQ(first.text, QStringLiteral("Salvare i cambiamenti del file elaborato?"));
    EXPECT_EQ(first.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(first.icon, MsgIcon::Question);
    EXPECT_EQ(first.title, QStringLiteral("Messaggio!"));
    EXPECT_EQ(f.t.ui.messages[1].text,
              QStringLiteral("Salvare i cambiamenti del file /foto/ritratto.bmp?"));
}

TEST(Open, NoThenCancelKeepsTheModifiedPictureButForgetsItsPath) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(1, 1, 0x00FF00);
    p.m.Modified = 1;
    p.m.EffectCount = 3;
    p.m.ZoomFactor = 1.6;
    f.open(std::nullopt, {MsgAnswer::No});
    EXPECT_EQ(p.m.Modified, 1);
    EXPECT_EQ(p.m.LastPath, QString());
    EXPECT_EQ(p.m.OriginalPath, QString());
    EXPECT_EQ(p.m.PictureName, QString());
    EXPECT_EQ(p.m.ZoomFactor, 1);
    EXPECT_EQ(p.m.EffectCount, 0);
    EXPECT_EQ(p.canvas.readPixel(1, 1), 0x00FF00);
    EXPECT_EQ(f.t.ui.form(FormId::CanvasWindow).caption, QStringLiteral("mare.jpg   300x200"));
}

TEST(Open, YesWhoseSaveIsCancelledAbandonsTheOpen) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(1, 1, 0x00FF00);
    p.m.Modified = 1;
    p.m.EffectCount = 2;
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    f.t.ui.dialogAnswers.push_back(std::nullopt);  // the save dialog
    f.t.ui.dialogAnswers.push_back(
        f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("b.gif")));
    Apri_Click(p, kMenuApri);
    // Only the save dialog was shown; the picture stays, still modified.
    ASSERT_EQ(f.t.ui.dialogs.size(), 2u);
    EXPECT_TRUE(f.t.ui.dialogs[1].save);
    EXPECT_EQ(p.m.Modified, 1);
    EXPECT_EQ(p.m.EffectCount, 2);
    EXPECT_EQ(p.m.ImgWidth, 300);
    EXPECT_EQ(p.canvas.readPixel(1, 1), 0x00FF00);
}

TEST(Open, YesSavesThenOpensTheNewPicture) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(1, 1, 0x00FF00);
    p.m.Modified = 1;
    p.m.EffectCount = 2;
    const QString saved = f.path(QStringLiteral("lavoro.bmp"));
    const QString next = f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("b.gif"));
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    f.t.ui.dialogAnswers.push_back(saved);
    f.t.ui.dialogAnswers.push_back(next);
    Apri_Click(p, kMenuApri);
    // The open dialog starts with the name the save dialog left.
    ASSERT_EQ(f.t.ui.dialogs.size(), 3u);
    EXPECT_EQ(f.t.ui.dialogs[2].request.fileName, saved);
    const DecodeResult written = decodePicture(saved);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.image.size(), QSize(300, 200));
    EXPECT_EQ(written.image.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(p.m.ImgWidth, 4);
    EXPECT_EQ(p.m.PictureName, QStringLiteral("b.gif"));
    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_EQ(p.m.EffectCount, 0);
    // The saved path belonged to the previous picture.
    EXPECT_TRUE(p.m.SavedPath.isEmpty());
}

// Open a.bmp, apply an effect, save it as out.bmp; open b.gif, apply an
// effect, quit and answer Yes: the question names no file and Yes asks for
// a name, so out.bmp keeps the first picture's result.
TEST(Open, ANewPictureNeverSavesOverThePreviousPicturesFile) {
    PictureFiles f;
    Program& p = f.p();
    f.open(f.picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("a.jpg")));
    runProcedure(p, "Specchio_Click");
    const QString out = f.path(QStringLiteral("out.bmp"));
    f.t.ui.dialogAnswers.push_back(out);
    p.menuClicked(kMenuSalva);
    ASSERT_EQ(p.m.SavedPath, out);
    const QByteArray first = fileBytes(out);
    ASSERT_FALSE(first.isEmpty());

    f.open(f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("b.gif")));
    EXPECT_EQ(p.m.PictureName, QStringLiteral("b.gif"));
    EXPECT_TRUE(p.m.SavedPath.isEmpty());
    runProcedure(p, "Specchio_Click");
    const std::size_t before = f.t.ui.dialogs.size();
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    f.t.ui.dialogAnswers.push_back(std::nullopt);  // the save dialog is cancelled
    p.menuClicked(menuIndex("Esci"));
    ASSERT_FALSE(f.t.ui.messages.empty());
    EXPECT_EQ(f.t.ui.messages.front().text,
              QStringLiteral("Salvare i cambiamenti del file elaborato?"));
    ASSERT_EQ(f.t.ui.dialogs.size(), before + 1);
    EXPECT_TRUE(f.t.ui.dialogs.back().save);
    EXPECT_EQ(fileBytes(out), first);
}

TEST(Open, MissingFileIsReportedAndForgetsThePreviousName) {
    Opened f;
    Program& p = f.p();
    p.m.ZoomFactor = 1.3;
    p.m.EffectCount = 4;
    const QString missing = f.path(QStringLiteral("nessuno.jpg"));
    f.open(missing);
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    const auto& msg = f.t.ui.messages[0];
    EXPECT_EQ(msg.text, QStringLiteral("File ") + missing + QStringLiteral(" non trovato!"));
    EXPECT_EQ(msg.buttons, MsgButtons::Ok);
    EXPECT_EQ(msg.icon, MsgIcon::Exclamation);
    EXPECT_EQ(msg.title, QStringLiteral("Attenzione!"));
    EXPECT_EQ(p.dialog.FileName, QString());
    // The dialog held a name, so the empty path still counts as new.
    EXPECT_EQ(p.m.LastPath, QString());
    EXPECT_EQ(p.m.OriginalPath, QString());
    EXPECT_EQ(p.m.ZoomFactor, 1);
    EXPECT_EQ(p.m.EffectCount, 0);
    EXPECT_EQ(p.m.ImgWidth, 300);
    // "percors.dat" still remembers the picture last chosen for real.
    EXPECT_EQ(fileBytes(f.pathFile()), QByteArray("\"") + f.mare.toUtf8() + "\"\r\n");
}

TEST(Open, PathEndingInSlashNamesNoPicture) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    f.t.ui.setMenuEnabled(kMenuSalva, true);
    EXPECT_TRUE(Estrai(p, f.files.path() + QLatin1Char('/')));
    EXPECT_EQ(p.m.PictureName, QString());
    EXPECT_TRUE(f.t.ui.menuEnabled(kMenuSalva));  // returned before touching the menus

    // Chosen in the dialog, an existing folder ending in "/" loads nothing.
    p.m.Modified = 0;
    f.open(f.files.path() + QLatin1Char('/'));
    EXPECT_TRUE(f.t.ui.messages.empty());
    EXPECT_EQ(p.m.PictureName, QString());
    EXPECT_EQ(p.m.ImgWidth, 300);
}

TEST(Open, PictureNameIsTheTextAfterTheLastSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"/foto/mare.jpg", "mare.jpg"},
        {"mare.jpg", "mare.jpg"},
        {"/foto/", ""},
        {"", ""},
        {"C:\\foto\\mare.jpg", "C:\\foto\\mare.jpg"},  // only "/" separates folders
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(pictureNameOf(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST(Open, EstraiOfAModifiedPictureOnlyRenames) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(0, 0, 0x0000FF);
    p.m.Modified = 1;
    f.t.ui.setMenuEnabled(kMenuSalva, true);
    const QString other = f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("b.gif"));
    EXPECT_TRUE(Estrai(p, other));
    EXPECT_EQ(p.m.PictureName, QStringLiteral("b.gif"));
    EXPECT_FALSE(f.t.ui.menuEnabled(kMenuSalva));
    EXPECT_EQ(p.m.ImgWidth, 300);
    EXPECT_EQ(p.canvas.readPixel(0, 0), 0x0000FF);
}

// A file that exists but cannot be opened as a picture.
struct BadFile {
    const char* name;
    QByteArray (*contents)();
};

void PrintTo(const BadFile& x, std::ostream* os) {
    *os << x.name;
}

QByteArray garbage() {
    return QByteArray("this is not a picture at all");
}
QByteArray tooWide() {
    // A valid 24-bit bitmap one pixel wider than the largest side allowed.
    Canvas wide;
    QImage img(kMaxPictureSide + 1, 1, QImage::Format_RGB32);
    img.fill(Qt::red);
    wide.loadPicture(img);
    return encodeBitmap(wide);
}

class OpenBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(OpenBadFile, IsReportedAndThePreviousPictureStays) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(2, 2, 0x0000FF);
    p.m.Modified = 1;
    p.m.EffectCount = 2;
    p.m.ZoomFactor = 1.3;
    const QString bad = f.path(QString::fromUtf8(GetParam().name));
    {
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(GetParam().contents());
    }
    f.open(bad, {MsgAnswer::No});
    ASSERT_EQ(f.t.ui.messages.size(), 2u);
    EXPECT_TRUE(f.t.ui.messages[1].text.startsWith(QStringLiteral("Impossibile aprire il file ")))
        << f.t.ui.messages[1].text.toStdString();
    EXPECT_EQ(f.t.ui.messages[1].buttons, MsgButtons::Ok);
    EXPECT_EQ(f.t.ui.messages[1].title, QStringLiteral("Attenzione!"));
    // The modified picture is still there and still counts as modified.
    EXPECT_EQ(p.canvas.readPixel(2, 2), 0x0000FF);
    EXPECT_EQ(p.m.Modified, 1);
    EXPECT_EQ(p.m.EffectCount, 2);
    EXPECT_EQ(p.m.ZoomFactor, 1.3);
    EXPECT_EQ(p.m.ImgWidth, 300);
    EXPECT_EQ(p.m.PictureName, QStringLiteral("mare.jpg"));
    EXPECT_EQ(p.m.LastPath, f.mare);
    EXPECT_EQ(p.m.OriginalPath, f.mare);
    EXPECT_EQ(f.t.ui.form(FormId::CanvasWindow).caption, QStringLiteral("mare.jpg   300x200"));
    // Choosing the file again tries it again.
    EXPECT_EQ(p.dialog.FileName, f.mare);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenBadFile,
                         ::testing::Values(BadFile{"rotto.jpg", garbage},
                                           BadFile{"largo.bmp", tooWide}),
                         test::PrintedName());

TEST(Open, UnusableDataFolderDoesNotStopTheOpen) {
    PictureFiles f;
    // A plain file where the data folder should be: it cannot be made.
    const QString data = f.p().paths.dataFolder();
    ASSERT_TRUE(QDir(data).removeRecursively());
    ASSERT_TRUE(test::writeFile(data, "not a folder"));
    f.open(f.picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("mare.jpg")));
    EXPECT_EQ(f.p().m.ImgWidth, 300);
    EXPECT_TRUE(f.t.ui.messages.empty());
    EXPECT_TRUE(QDir(f.startDir).isEmpty());
}

TEST(Open, EffectAfterOpeningRefreshesTheZoomViewAtItsZoom) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(0, 0, 0x0000FF);
    runProcedure(p, "Specchio_Click");
    EXPECT_EQ(f.t.ui.form(FormId::ZoomView).caption,
              QStringLiteral("mare.jpg  (300 x 200) - 100%"));
    EXPECT_TRUE(f.t.ui.zoomStretch);
    EXPECT_EQ(f.t.ui.zoomImage.pixel(299, 0), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace zolvik
