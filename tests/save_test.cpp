/*
 * Checks how a changed picture is saved: which path a typed name leads to, what is written there,
 * and what a save, a cancel or a failure does to the program's state. The path rules are tested as
 * plain functions. The other tests start from an opened and altered picture, queue the answers the
 * user would give, and then run SalvaFile or, for quitting, Form1_Unload. Answers must be queued
 * before the call, since the dialogs and message boxes take theirs while it runs.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "app/Form1.h"
#include "picture/Save.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "support/PictureFiles.h"

namespace zolvik {
namespace {

using test::PictureFiles;

// Menu index of the entry that a successful save disables and that a cancelled or failed one
// leaves enabled.
constexpr int kSalva = 3;

// A 4 x 3 picture opened and then changed, as after an effect.
struct Changed : PictureFiles {
    // The base class is built before this member, so picture() can already be called here, and the
    // constructor body then opens the result.
    QString opened = picture(QStringLiteral("open_4x3.gif"), QStringLiteral("mare.gif"));
    Changed() {
        open(opened);
        p().canvas.setPixel(1, 1, 0x345678);
        p().m.Modified = 1;
        p().m.EffectCount = 2;
        // No effect really runs here, so the entry is enabled by hand; otherwise a test could not
        // tell that the save is what disabled it.
        t.ui.setMenuEnabled(kSalva, true);
    }
    // Queues one answer per expected dialog and message box, in the order they appear, then saves.
    // An empty optional stands for a cancelled dialog.
    bool save(std::initializer_list<std::optional<QString>> dialogAnswers,
              std::initializer_list<MsgAnswer> answers = {}) {
        for (const auto& a : dialogAnswers) t.ui.dialogAnswers.push_back(a);
        for (MsgAnswer a : answers) t.ui.messageAnswers.push_back(a);
        return SalvaFile(p());
    }
};

// A file that cannot be opened gives an empty array, so the comparison in the calling test fails
// instead of the read.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Save, LastFourCharactersBecomeBmp) {
    // The cut counts characters and does not look for a dot: "foto.jpeg" loses "jpeg", keeps its
    // own dot and becomes "foto..bmp". Four characters are just enough, and a shorter name gives
    // an empty path.
    const std::pair<const char*, const char*> cases[] = {
        {"/foto/ritratto.bmp", "/foto/ritratto.bmp"},
        {"/foto/mare.jpg", "/foto/mare.bmp"},
        {"/foto/foto.jpeg", "/foto/foto..bmp"},
        {"abcd", ".bmp"},
        {"abc", ""},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(bitmapPathFor(QString::fromUtf8(name)), QString::fromUtf8(path)) << name;
}

TEST(Save, EncodedFormatsKeepTheirEndingAndEverythingElseIsABitmap) {
    // The ending is matched without regard to case and kept as typed. Only the end of the whole
    // path counts, so a folder called "foto.png" does not make "mare.bmp" a PNG. Other names go
    // through the four-character rule, as "mare.gif" does.
    const std::pair<const char*, const char*> cases[] = {
        {"/foto/mare.png", "/foto/mare.png"},
        {"/foto/mare.JPG", "/foto/mare.JPG"},
        {"/foto/foto.jpeg", "/foto/foto.jpeg"},
        {"/foto/a.webp", "/foto/a.webp"},
        {"/foto/a.tif", "/foto/a.tif"},
        {"/foto/a.Tiff", "/foto/a.Tiff"},
        {"/foto/mare.gif", "/foto/mare.bmp"},
        {"/foto/mare.bmp", "/foto/mare.bmp"},
        {"/foto.png/mare.bmp", "/foto.png/mare.bmp"},
        {"abc", ""},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(savePathFor(QString::fromUtf8(name)), QString::fromUtf8(path)) << name;
}

TEST(Save, SuggestsThePicturesNameAsABitmap) {
    // Here the last dot decides, so "a.b.png" keeps "a.b". A dot at the very start does not begin
    // an extension, and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"mare.jpg", "mare.bmp"},
        {"mare", "mare.bmp"},
        {"a.b.png", "a.b.bmp"},
        {".nascosta", ".nascosta.bmp"},
        {"", ""},
    };
    for (const auto& [name, suggested] : cases)
        EXPECT_EQ(suggestedSaveName(QString::fromUtf8(name)), QString::fromUtf8(suggested)) << name;
}

// Each format the dialog offers writes that format; the lossless ones give
// back the canvas's pixels, JPEG its size.
TEST(Save, EveryOfferedFormatReopensWithTheCanvasSize) {
    // The magic is the start of the file as each format defines it, which shows that the ending
    // chose the encoder and not just the name.
    const struct {
        const char* name;
        QByteArray magic;
        bool lossless;
    } cases[] = {
        {"out.png", "\x89PNG", true}, {"out.jpg", "\xFF\xD8\xFF", false},
        {"out.webp", "RIFF", true},   {"out.tif", "II*", true},
        {"out.bmp", "BM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picture for each format, so that the name and state left by one save cannot affect
        // the next.
        Changed f;
        Program& p = f.p();
        const QString target = f.path(QString::fromLatin1(c.name));
        ASSERT_TRUE(f.save({target}));
        EXPECT_EQ(p.m.SavedPath, target);
        EXPECT_EQ(fileBytes(target).left(c.magic.size()), c.magic);
        const DecodeResult back = decodePicture(target);
        ASSERT_TRUE(back.ok()) << back.englishError.toStdString();
        EXPECT_EQ(back.image.size(), QSize(4, 3));
        if (c.lossless) {
            // Reading the image back through a Canvas puts both sides in the same colour layout,
            // whatever pixel format the decoder returned.
            Canvas reread;
            ASSERT_TRUE(reread.loadPicture(back.image));
            EXPECT_EQ(reread.pixels(), p.canvas.pixels());
        }
    }
}

TEST(Save, WritesATwentyFourBitBitmapThatReopensWithTheSamePixels) {
    Changed f;
    Program& p = f.p();
    // The typed ending is not one of the encoded formats, so the file goes to mare.bmp instead.
    const QString typed = f.path(QStringLiteral("mare.gif"));
    const QString target = f.path(QStringLiteral("mare.bmp"));
    const int busyBefore = f.t.ui.busyRuns;
    ASSERT_TRUE(f.save({typed}));
    // The file is written while the windows stay drawn (off their thread).
    EXPECT_EQ(f.t.ui.busyRuns, busyBefore + 1);

    // The first dialog was the one that opened the picture, so the save dialog is at position 1.
    ASSERT_EQ(f.t.ui.dialogs.size(), 2u);
    const FileDialogRequest& req = f.t.ui.dialogs[1].request;
    EXPECT_TRUE(f.t.ui.dialogs[1].save);
    // The name field suggests the picture's name as a bitmap.
    EXPECT_EQ(req.fileName, QStringLiteral("mare.bmp"));
    EXPECT_EQ(req.defaultExt, QStringLiteral("bmp"));
    EXPECT_TRUE(req.filter.startsWith(QStringLiteral("Bitmap (*.bmp)|")));
    EXPECT_TRUE(f.t.ui.messages.empty());

    const QByteArray bytes = fileBytes(target);
    // The two headers of a bitmap take 14 + 40 = 54 bytes. This has to be an ASSERT because byte
    // 28 is read next.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24u);  // bits per pixel
    // Copied first, because Carica replaces the canvas with the file's picture.
    const std::vector<Color> before = p.canvas.pixels();
    ASSERT_TRUE(Carica(p, target));
    EXPECT_EQ(p.canvas.pixels(), before);
    EXPECT_EQ(p.m.ImgWidth, 4);
    EXPECT_EQ(p.m.ImgHeight, 3);
}

TEST(Save, SavingUpdatesNameCaptionAndState) {
    Changed f;
    Program& p = f.p();
    const QString typed = f.path(QStringLiteral("foto.jpeg"));
    ASSERT_TRUE(f.save({typed}));
    const QString target = typed;
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(p.m.SavedPath, target);
    EXPECT_EQ(p.m.PictureName, QStringLiteral("foto.jpeg"));
    // The bare name replaces the caption with the size that opening had set, "mare.gif   4x3".
    EXPECT_EQ(f.t.ui.form(FormId::Form2).caption, QStringLiteral("foto.jpeg"));
    EXPECT_EQ(f.t.ui.form(FormId::Form9).caption, QStringLiteral("foto.jpeg  (4 x 3) - 100%"));
    EXPECT_EQ(p.m.Modified, 0);
    // Saving clears Modified but does not reset the count of effects.
    EXPECT_EQ(p.m.EffectCount, 2);
    EXPECT_FALSE(f.t.ui.menuEnabled(kSalva));
    // The canvas was not reloaded from anywhere.
    EXPECT_EQ(p.canvas.readPixel(1, 1), 0x345678);
    // The dialog keeps the name it returned, for the next open.
    EXPECT_EQ(p.dialog.FileName, typed);
    EXPECT_EQ(saveChangesQuestion(p),
              QStringLiteral("Salvare i cambiamenti del file ") + target + QStringLiteral("?"));
}

TEST(Save, NameWithoutExtensionGetsTheDefaultOne) {
    Changed f;
    // The extension has to be added before the last four characters are replaced, or "ritratto"
    // would end up as "ritr.bmp".
    ASSERT_TRUE(f.save({f.path(QStringLiteral("ritratto"))}));
    EXPECT_TRUE(QFile::exists(f.path(QStringLiteral("ritratto.bmp"))));
    EXPECT_EQ(f.p().m.PictureName, QStringLiteral("ritratto.bmp"));
}

TEST(Save, NoToReplaceReopensTheDialogUntilANewName) {
    Changed f;
    const QString existing = f.path(QStringLiteral("ritratto.bmp"));
    {
        // The inner scope closes the file, so its bytes are on disk before the save finds it.
        QFile out(existing);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("old");
    }
    const QString fresh = f.path(QStringLiteral("nuovo.bmp"));
    // Each existing name uses up one No and brings the dialog back; the third name is free and
    // needs no answer.
    ASSERT_TRUE(f.save({existing, existing, fresh}, {MsgAnswer::No, MsgAnswer::No}));
    ASSERT_EQ(f.t.ui.messages.size(), 2u);
    const auto& q = f.t.ui.messages[0];
    EXPECT_EQ(q.text, QStringLiteral("File ") + existing +
                          QStringLiteral(" già esistente, sostituire i file?"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::Exclamation);
    EXPECT_EQ(q.title, QStringLiteral("Attenzione!"));
    // Three save dialogs; the later ones offer the name just chosen.
    ASSERT_EQ(f.t.ui.dialogs.size(), 4u);
    EXPECT_EQ(f.t.ui.dialogs[2].request.fileName, existing);
    EXPECT_EQ(fileBytes(existing), QByteArray("old"));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(f.p().m.SavedPath, fresh);
}

TEST(Save, YesToReplaceOverwrites) {
    Changed f;
    const QString existing = f.path(QStringLiteral("ritratto.bmp"));
    {
        QFile out(existing);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("old");
    }
    // One name is enough: after Yes the dialog does not come back.
    ASSERT_TRUE(f.save({existing}, {MsgAnswer::Yes}));
    EXPECT_EQ(fileBytes(existing).left(2), QByteArray("BM"));
}

TEST(Save, CancelAndFailedWriteChangeNothing) {
    Changed f;
    Program& p = f.p();
    // A path from an earlier save, so that the checks below can see it survive both attempts.
    // SalvaFile still shows its dialog although this is set.
    p.m.SavedPath = f.path(QStringLiteral("prima.bmp"));
    EXPECT_FALSE(f.save({std::nullopt}));
    EXPECT_TRUE(f.t.ui.messages.empty());

    // A folder that does not exist: the failure is reported.
    EXPECT_FALSE(f.save({f.path(QStringLiteral("manca/x.bmp"))}));
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_TRUE(f.t.ui.messages[0].text.startsWith(QStringLiteral("Impossibile scrivere il file")));
    EXPECT_EQ(f.t.ui.messages[0].buttons, MsgButtons::Ok);
    for (const Program* q : {&p}) {
        EXPECT_EQ(q->m.Modified, 1);
        EXPECT_EQ(q->m.SavedPath, f.path(QStringLiteral("prima.bmp")));
        EXPECT_EQ(q->m.PictureName, QStringLiteral("mare.gif"));
    }
    EXPECT_TRUE(f.t.ui.menuEnabled(kSalva));
    EXPECT_EQ(f.t.ui.form(FormId::Form2).caption, QStringLiteral("mare.gif   4x3"));
}

TEST(Save, QuitAfterSavingOverwritesTheSavedFileWithoutADialog) {
    Changed f;
    Program& p = f.p();
    const QString target = f.path(QStringLiteral("Specchio.bmp"));
    ASSERT_TRUE(f.save({target}));
    p.canvas.setPixel(0, 0, 0x00FF00);
    // The save above cleared Modified, and without a change Form1_Unload would have nothing to ask
    // about.
    p.m.Modified = 1;
    // Only the message box gets an answer, since SavedPath already names the file to overwrite.
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    Form1_Unload(p);
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_EQ(f.t.ui.messages[0].text,
              QStringLiteral("Salvare i cambiamenti del file ") + target + QStringLiteral("?"));
    EXPECT_EQ(f.t.ui.dialogs.size(), 2u);  // the open and the first save only
    EXPECT_TRUE(p.ended());
    const DecodeResult written = decodePicture(target);
    ASSERT_TRUE(written.ok());
    // Green is the middle byte, so this value reads the same whichever of red and blue comes
    // first.
    EXPECT_EQ(written.image.pixel(0, 0), qRgb(0, 255, 0));
}

TEST(Save, QuitWhoseSaveDialogIsCancelledIsAbandoned) {
    Changed f;
    // Unlike in the test before, nothing has been saved yet, so Yes leads to the save dialog, and
    // cancelling that also cancels the quit.
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    f.t.ui.dialogAnswers.push_back(std::nullopt);
    Form1_Unload(f.p());
    EXPECT_FALSE(f.p().ended());
    EXPECT_EQ(f.p().m.Modified, 1);
}

}  // namespace
}  // namespace zolvik
