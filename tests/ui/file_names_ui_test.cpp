// Names that are not UTF-8 in the windows: Qt's file dialog shows them with
// U+FFFD, yet the answer names the real file; message boxes, captions and
// drops keep or show them readably.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "platform/FileNames.h"
#include "platform/SafeFile.h"
#include "platform/ui/FileDrop.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

using test::uiApp;
using test::whenShown;

bool touch(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

// Qt's dialog leaves such names out of its list; it shows and takes them in
// the readable form of the messages, and its answer names the real file.
TEST(FileNamesInWindows, TheDialogsAnswerTheRealFile) {
    uiApp();
    QTemporaryDir dir;
    const QByteArray folder = pathToBytes(dir.path());
    const QByteArray real = folder + "/lat\xe9.png";
    ASSERT_TRUE(touch(real));
    const QString shownName = QStringLiteral("lat\\xE9.png");
    QtWindowSide ui;
    const auto confirm = [](QDialogButtonBox::StandardButton which, const QString& typed,
                            QString& inBox, QString& folderShown) {
        whenShown([=, &inBox, &folderShown] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            folderShown = dlg->directory().absolutePath();
            if (!typed.isEmpty()) QTest::keyClicks(name, typed);
            inBox = name->text();
            dlg->findChild<QDialogButtonBox*>()->button(which)->click();
        });
    };
    struct Case {
        bool save;
        QString fileName;  // what the dialog holds at the start
        QString typed;     // what the user types into the empty name box
    };
    const Case cases[] = {
        {false, pathFromBytes(real), {}},  // the open dialog holding the file
        {false, {}, shownName},            // the name typed as the messages show it
        {true, pathFromBytes(real), {}},   // the save dialog holding the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save ? "save" : "open");
        QString inBox, folderShown;
        confirm(c.save ? QDialogButtonBox::Save : QDialogButtonBox::Open, c.typed, inBox,
                folderShown);
        const FileDialogRequest request{pathFromBytes(real), c.fileName,
                                        QStringLiteral("Immagini|*.png|"), QString()};
        const auto answer = c.save ? ui.saveFileDialog(request) : ui.openFileDialog(request);
        EXPECT_EQ(folderShown, dir.path());
        EXPECT_EQ(inBox, shownName);
        ASSERT_TRUE(answer);
        EXPECT_EQ(pathToBytes(*answer), real);
    }
    removeTree(dir.path());  // QTemporaryDir cannot remove names that are not UTF-8
}

TEST(FileNamesInWindows, MessagesAndCaptionsShowTheNameReadably) {
    uiApp();
    QtWindowSide ui;
    const QString name = pathFromBytes("/foto/lat\xe9.bmp");
    QString shown;
    whenShown([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    ui.messageBox(QStringLiteral("File ") + name + QStringLiteral(" non trovato!"), MsgButtons::Ok,
                  MsgIcon::Exclamation, QStringLiteral("Attenzione!"));
    EXPECT_EQ(shown, QStringLiteral("File /foto/lat\\xE9.bmp non trovato!"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(name));  // the logic keeps the real name

    ui.create(FormId::DialogHost);
    ui.setCaption(FormId::DialogHost, pathFromBytes("lat\xe9.bmp   8x4"));
    EXPECT_EQ(ui.widget(FormId::DialogHost)->windowTitle(), QStringLiteral("lat\\xE9.bmp   8x4"));
    ui.destroy(FormId::DialogHost);

    QMimeData drop;
    drop.setUrls({QUrl::fromEncoded("file:///foto/lat%E9.bmp")});
    EXPECT_EQ(droppedFile(&drop), name);
}

}  // namespace
}  // namespace zolvik
