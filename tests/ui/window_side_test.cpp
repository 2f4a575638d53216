/*
 * Runs the Qt side of the windows against real widgets: file filters, forms, message boxes, file
 * dialogs, and the handling of input while work runs. Tests of modal windows share one order:
 * whenShown gets the steps to take inside the window, then the blocking call opens it, and those
 * steps must close it so that the call returns. What the steps see is copied into locals and
 * checked afterwards. Tests of the windows alone use a bare QtWindowSide after uiApp(), while
 * those that need the program's logic behind the windows use QtProgram.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/PictureFormats.h"
#include "platform/ui/FileFilter.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

using test::QtProgram;
using test::uiApp;
using test::whenShown;

// The filter string alternates descriptions and patterns between bars, with semicolons between the
// patterns of one entry. "Tutti|*.*|Testo|*.txt" therefore gives two Qt filters. Letters become
// bracket pairs, so txt turns into [tT][xX][tT], while *.* has no letters and stays as it is.
TEST(FileFilter, TurnsTheProgramsFiltersIntoCaseBlindQtFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        // The first pattern comes also as written, for the save dialog's
        // ending.
        {"(*.Bmp) (*.Jpg) (*.Gif) |*.bmp;*.jpg;*.gif|",
         {"(*.Bmp) (*.Jpg) (*.Gif) (*.bmp *.[bB][mM][pP] *.[jJ][pP][gG] *.[gG][iI][fF])"}},
        // A description without patterns lists what its parentheses name.
        {"Bitmap (*.bmp)", {"Bitmap (*.bmp) (*.bmp *.[bB][mM][pP])"}},
        {"Tutti|*.*|Testo|*.txt", {"Tutti (*.*)", "Testo (*.txt *.[tT][xX][tT])"}},
        {"Qualsiasi", {"Qualsiasi (*)"}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(qtNameFilters(QString::fromUtf8(k.filter)), k.expected) << k.filter;
}

// Even where matching is case-sensitive, the patterns list FOTO.JPG.
TEST(FileFilter, PatternsMatchWhateverTheCase) {
    QTemporaryDir dir;
    // Opening for writing creates an empty file, and the temporary QFile closes it at once. Names
    // alone matter here, so nothing is written.
    for (const char* name : {"FOTO.JPG", "mare.jpg", "Vela.Gif", "a.bmp", "b.BMP", "note.txt"})
        QFile(dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    QStringList patterns;
    for (const QString& p :
         {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.gif")})
        patterns << caseInsensitivePattern(p);
    // QDir::CaseSensitive makes the name match strict on every platform, so FOTO.JPG can be listed
    // only through the bracket pairs. Sorting by QDir::Name without IgnoreCase puts capitals
    // first, hence Vela.Gif before a.bmp in the expected list.
    const QStringList listed =
        QDir(dir.path()).entryList(patterns, QDir::Files | QDir::CaseSensitive, QDir::Name);
    EXPECT_EQ(listed, (QStringList{"FOTO.JPG", "Vela.Gif", "a.bmp", "b.BMP", "mare.jpg"}));
}

// The dialog itself: Qt's own, in Italian, starting in the folder of the
// path it is given, listing the pictures whatever the case of their names,
// showing the description only; Cancel answers nothing.
TEST(FileDialog, ListsPicturesWhateverTheCaseAndCancelAnswersNothing) {
    // Qt needs its application object before the first widget is made.
    uiApp();
    QTemporaryDir dir;
    for (const char* name : {"FOTO.JPG", "mare.jpg", "a.Bmp", "note.txt"})
        QFile(dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    QtWindowSide ui;
    QStringList listed, filters;
    QString folder;
    // Starts at the value the test rejects, so the check also fails if the steps below never run.
    bool native = true;
    whenShown([&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // The child widgets looked up below by object name exist only in Qt's own dialog, not in
        // one drawn by the platform.
        native = !dlg->testOption(QFileDialog::DontUseNativeDialog);
        folder = dlg->directory().absolutePath();
        auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // A missing combo leaves the list empty, which the comparison after the dialog reports.
        for (int i = 0; combo && i < combo->count(); ++i) filters << combo->itemText(i);
        auto* view = dlg->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        // The folder is read in the background.
        (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; },
                              5000);
        QTest::qWait(200);  // anything else in the folder would be there by now
        // The model is a tree of the file system, so rows are counted and read below the view's
        // root index, which is the folder shown.
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        // Ends the dialog's modal loop; without it openFileDialog would not return.
        dlg->reject();
    });
    // The path names a file, not a folder: the dialog has to open in the folder that holds it.
    const auto answer = ui.openFileDialog(
        {dir.filePath(QStringLiteral("mare.jpg")), QString(),
         QStringLiteral("(*.Bmp) (*.Jpg) (*.Gif) |*.bmp;*.jpg;*.gif|"), QString()});
    EXPECT_FALSE(answer);
    EXPECT_FALSE(native);
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    // qtNameFilters adds the patterns in a last pair of parentheses; the combo must show the text
    // without them.
    EXPECT_EQ(filters, QStringList{QStringLiteral("(*.Bmp) (*.Jpg) (*.Gif)")});
    // The order of the view is not under test. The sort is case-sensitive, so FOTO.JPG comes
    // before a.Bmp.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"FOTO.JPG", "a.Bmp", "mare.jpg"}));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_FALSE(ui.dialogs[0].answer);
}

// A window of its own registered for Form8; Form3 has none.
class MarkedForm final : public FormWidget {
  public:
    // Adds nothing to FormWidget but its type, which lets a dynamic_cast tell whether the
    // registered factory made the window.
    explicit MarkedForm(QtWindowSide& side) : FormWidget(side, FormId::Form8) {}
};

TEST(QtWindowSide, MakesRegisteredWindowsAndPlainOnesForTheRest) {
    uiApp();
    // The factory is registered on the class, not on an object, and has to be in place before
    // create asks for the form.
    QtWindowSide::registerForm(FormId::Form8,
                               [](QtWindowSide& side) { return new MarkedForm(side); });
    QtWindowSide ui;
    ui.create(FormId::Form8);
    ui.create(FormId::Form3);
    EXPECT_NE(dynamic_cast<MarkedForm*>(ui.widget(FormId::Form8)), nullptr);
    ASSERT_NE(ui.widget(FormId::Form3), nullptr);
    EXPECT_EQ(dynamic_cast<MarkedForm*>(ui.widget(FormId::Form3)), nullptr);
    // The registration would outlive this test's QtWindowSide and change Form8 for later tests in
    // the same process, so it is taken back here.
    QtWindowSide::registerForm(FormId::Form8, nullptr);
    ui.destroy(FormId::Form3);
    EXPECT_EQ(ui.widget(FormId::Form3), nullptr);
    EXPECT_FALSE(ui.isLoaded(FormId::Form3));
}

TEST(QtWindowSide, MirrorsCaptionGeometryAndPointer) {
    uiApp();
    QtWindowSide ui;
    ui.create(FormId::Form3);
    ui.setCaption(FormId::Form3, QStringLiteral("mare.jpg  (640 x 480) - 130%"));
    // Outer 7650 x 6255 twips at (1500, 3000): the client area is what the
    // 3-pixel borders and the 23-pixel caption leave.
    ui.setGeometry(FormId::Form3, {1500, 3000, 7650, 6255});
    ui.setMousePointer(FormId::Form3, MousePointer::Hourglass);
    FormWidget* w = ui.widget(FormId::Form3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("mare.jpg  (640 x 480) - 130%"));
    // One pixel is 15 twips: 1500 / 15 = 100 and 3000 / 15 = 200.
    EXPECT_EQ(w->pos(), QPoint(100, 200));
    // The outer size is 510 x 417 pixels. Two 3-pixel borders leave 504 of the width; the borders
    // and the 23-pixel caption leave 417 - 6 - 23 = 388 of the height.
    EXPECT_EQ(w->size(), QSize(504, 388));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());  // fixed border
    EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
    // Reading back gives the outer measures in twips again, not the client size the widget holds.
    EXPECT_EQ(ui.geometry(FormId::Form3), (TwipsRect{1500, 3000, 7650, 6255}));
    ui.setMousePointer(FormId::Form3, MousePointer::Default);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// The widget must refuse the close event and leave the unloading to the roster, so that the logic
// decides whether a window goes.
TEST(QtWindowSide, CloseButtonAsksTheLogicAndTheLogicUnloads) {
    QtProgram t;
    t.p().roster.show(FormId::Form3);
    // A new close event counts as accepted, so the check below proves that the widget called
    // ignore. sendEvent delivers it before returning.
    QCloseEvent close;
    QCoreApplication::sendEvent(t.ui.widget(FormId::Form3), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(t.ui.isLoaded(FormId::Form3));  // unloaded by the roster
}

TEST(QtWindowSide, ModalShowReturnsWhenTheWindowIsUnloaded) {
    QtProgram t;
    bool ranInside = false;
    whenShown([&] {
        // Stored in a flag because the window is gone by the time showModal returns.
        ranInside = t.ui.isVisible(FormId::Form8) &&
                    t.ui.widget(FormId::Form8)->windowModality() == Qt::ApplicationModal;
        // Unloading from inside the modal loop is what ends showModal; no button is pressed.
        t.p().roster.unload(FormId::Form8);
    });
    t.p().roster.showModal(FormId::Form8);
    EXPECT_TRUE(ranInside);
    EXPECT_FALSE(t.ui.isLoaded(FormId::Form8));
}

// Yes / No read "Sì" / "No"; the answer is the button pressed.
TEST(QtWindowSide, MessageBoxesInItalianAnswerTheButtonPressed) {
    uiApp();
    QtWindowSide ui;
    // Both buttons are pressed in turn on the same QtWindowSide, so its record of messages grows
    // to two.
    for (const bool pressYes : {true, false}) {
        QString yesText, noText, title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenShown([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            yesText = box->button(QMessageBox::Yes)->text();
            noText = box->button(QMessageBox::No)->text();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // The click closes the box, so its texts and icon are read before it.
            box->button(pressYes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        const MsgAnswer a =
            ui.messageBox(QStringLiteral("Salvare i cambiamenti del file elaborato?"),
                          MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Avviso!"));
        EXPECT_EQ(a, pressYes ? MsgAnswer::Yes : MsgAnswer::No);
        // Button texts may carry an ampersand marking the shortcut letter; it is removed so that
        // only the visible word is compared.
        EXPECT_EQ(yesText.remove(QLatin1Char('&')), QStringLiteral("Sì"));
        EXPECT_EQ(noText.remove(QLatin1Char('&')), QStringLiteral("No"));
        EXPECT_EQ(title, QStringLiteral("Avviso!"));
        EXPECT_EQ(text, QStringLiteral("Salvare i cambiamenti del file elaborato?"));
        EXPECT_EQ(icon, QMessageBox::Warning);
    }
    // The record is indexed next, so a wrong size has to stop the test here.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].answer, MsgAnswer::No);
}

// Counts the clicks and keys that reach a widget.
struct PressCounter : QObject {
    int presses = 0;
    // Installed on a widget, it sees events before the widget does. Returning false passes them
    // on, so counting does not alter what the test observes.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

// While an effect runs the windows are repainted, but no input reaches them,
// then or later.
TEST(QtWindowSide, RepaintNowDropsInput) {
    QtProgram t;
    t.p().roster.show(FormId::Form3);
    FormWidget* w = t.ui.widget(FormId::Form3);
    PressCounter counter;
    w->installEventFilter(&counter);
    // Posted rather than sent: the press waits in the queue, as a real click would when repaintNow
    // starts. The queue takes ownership of the event.
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier));
    t.ui.repaintNow();
    EXPECT_EQ(counter.presses, 0);
    EXPECT_EQ(t.ui.repaints, 1);
    // Delivers whatever is still queued for the window. A press merely held back by repaintNow
    // would be counted now, so zero proves it was discarded.
    QCoreApplication::sendPostedEvents(w);
    EXPECT_EQ(counter.presses, 0);
}

// The unsaved-changes questions: Yes and No as before; Annulla, Escape and
// the box's close button all answer Cancel.
TEST(QtWindowSide, SaveQuestionsCanBeCancelled) {
    uiApp();
    QtWindowSide ui;
    // Each row pairs something the user can do with the answer it must give. The last two press no
    // button and must still count as Cancel.
    const struct {
        const char* what;
        std::function<void(QMessageBox*)> user;
        MsgAnswer answer;
    } ways[] = {
        {"Sì", [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }, MsgAnswer::Yes},
        {"No", [](QMessageBox* b) { b->button(QMessageBox::No)->click(); }, MsgAnswer::No},
        {"Annulla", [](QMessageBox* b) { b->button(QMessageBox::Cancel)->click(); },
         MsgAnswer::Cancel},
        {"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, MsgAnswer::Cancel},
        {"close button", [](QMessageBox* b) { b->close(); }, MsgAnswer::Cancel},
    };
    for (const auto& way : ways) {
        // Names the way in the failure message, since all the rows share the same checks.
        SCOPED_TRACE(way.what);
        QStringList buttons;
        whenShown([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The buttons are fetched by role, so the list compares their wording and not their
            // position in the box.
            for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons << box->button(which)->text().remove(QLatin1Char('&'));
            // Comes last because each of the ways closes the box.
            way.user(box);
        });
        const MsgAnswer a =
            ui.messageBox(QStringLiteral("Salvare i cambiamenti del file elaborato?"),
                          MsgButtons::YesNoCancel, MsgIcon::Exclamation, QStringLiteral("Avviso!"));
        EXPECT_EQ(a, way.answer);
        EXPECT_EQ(buttons, (QStringList{"Sì", "No", "Annulla"}));
    }
}

// Slow work runs on another thread while the windows are drawn and the
// busy pointer shows; user input made meanwhile is dropped, then and later.
TEST(QtWindowSide, BusyWorkKeepsTheWindowsDrawnAndDropsInput) {
    QtProgram t;
    t.p().roster.show(FormId::Form3);
    FormWidget* w = t.ui.widget(FormId::Form3);
    PressCounter counter;
    w->installEventFilter(&counter);
    const std::thread::id windows = std::this_thread::get_id();
    std::thread::id worker;
    // Set on the window thread and polled by the worker, hence atomic.
    std::atomic<bool> timerFired{false};
    Qt::CursorShape during = Qt::ArrowCursor;
    // The work captures locals by reference, which holds because runBusy returns only once the
    // work has ended.
    t.ui.runBusy([&] {
        worker = std::this_thread::get_id();
        // The window thread goes on meanwhile: its queued calls are run, a
        // click and a key are dropped.
        QMetaObject::invokeMethod(
            w,
            [&] {
                // Without an override cursor Qt returns null; the arrow then stands for "no busy
                // pointer" and fails the check below.
                during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                        : Qt::ArrowCursor;
                QCoreApplication::postEvent(
                    w, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(
                    w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
                // Set after both events are posted, so the work cannot end before the click and
                // the key are in the queue.
                timerFired = true;
            },
            Qt::QueuedConnection);
        // Keeps the work going until the window thread has run the queued call. The limit of 500
        // waits of 10 ms, about 5 seconds, turns a stalled window thread into a failed check
        // instead of a hang.
        for (int i = 0; i < 500 && !timerFired; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    EXPECT_TRUE(timerFired);
    EXPECT_NE(worker, windows);
    EXPECT_EQ(during, Qt::WaitCursor);
    // The busy pointer must be taken off again when the work is done.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(t.ui.effectRunning);
    // Gives input left in the queue a chance to arrive, so the count below also covers presses
    // that were only delayed.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.presses, 0);
    // A failure of the work comes out of runBusy on the window thread.
    EXPECT_THROW(t.ui.runBusy([] { throw std::runtime_error("decoder"); }), std::runtime_error);
    // The pointer has to be restored on the way out of a failure too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The first filter of the open dialog lists every picture the program
// reads, whatever the case of its name; the classic filters follow.
TEST(FileFilter, OpenDialogsFirstFilterListsEveryPicture) {
    const QStringList filters = qtNameFilters(openDialogFilter());
    ASSERT_EQ(filters.size(), 3);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Tutte le immagini (")));
    EXPECT_TRUE(filters[1].startsWith(QStringLiteral("(*.Bmp) (*.Jpg) (*.Gif) (")));
    EXPECT_TRUE(filters[2].startsWith(QStringLiteral("(*.Png) (*.Tif) (*.Webp) (")));
    QTemporaryDir dir;
    const QStringList pictures{"a.bmp", "B.BMP", "c.jpg",  "D.JPEG", "e.jpe",  "f.Gif",
                               "g.PNG", "h.tif", "i.Tiff", "j.webp", "k.jfif", "l.dib"};
    // The two extra names must stay out of the list. "tiff" has no dot, so it shows that the
    // patterns ask for an ending and not just for the letters.
    for (const QString& name : pictures + QStringList{"note.txt", "tiff"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    // The patterns stand in the last parentheses: from "Bitmap (*.bmp) (*.bmp *.[bB][mM][pP])"
    // this takes "*.bmp *.[bB][mM][pP]", with chopped(1) removing the closing one.
    const QString patterns =
        filters[0].mid(filters[0].lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
    QStringList listed =
        QDir(dir.path())
            .entryList(patterns.split(QLatin1Char(' ')), QDir::Files | QDir::CaseSensitive);
    QStringList expected = pictures;
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

// The save dialog: the picture's name suggested; choosing a filter gives the
// name its ending, also to a name typed without one.
TEST(FileDialog, SaveFiltersGiveTheNameTheirEnding) {
    uiApp();
    QTemporaryDir dir;
    QtWindowSide ui;
    const struct {
        const char* filter;
        const char* typed;  // nullptr: the suggested name as it is
        const char* saved;
    } cases[] = {
        {"Bitmap (*.bmp)", nullptr, "mare.bmp"},     {"PNG (*.png)", nullptr, "mare.png"},
        {"JPEG (*.jpg)", "prova", "prova.jpg"},      {"TIFF (*.tif)", "prova", "prova.tif"},
        {"PNG (*.png)", "prova.webp", "prova.webp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        QString shownName;
        QStringList filters;
        whenShown([&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(combo && name);
            for (int i = 0; i < combo->count(); ++i) filters << combo->itemText(i);
            // Read before a filter is chosen, since that choice may change the name.
            shownName = name->text();
            // findText gives -1 for an unknown text, which would make the key presses below
            // meaningless.
            const int at = combo->findText(QString::fromLatin1(c.filter));
            ASSERT_GE(at, 0);
            // Chosen with the keyboard, as a user may.
            for (int i = combo->currentIndex(); i < at; ++i) QTest::keyClick(combo, Qt::Key_Down);
            // Typed after the filter is chosen, so the ending can only be added when the dialog is
            // accepted.
            if (c.typed) name->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // The last value is bmp in every case, yet mare.png and prova.tif are expected: the filter
        // chosen decides the ending.
        const auto answer = ui.saveFileDialog(
            {dir.path(), QStringLiteral("mare.bmp"), saveDialogFilter(), QStringLiteral("bmp")});
        EXPECT_EQ(shownName, QStringLiteral("mare.bmp"));
        EXPECT_EQ(filters, (QStringList{"Bitmap (*.bmp)", "JPEG (*.jpg)", "PNG (*.png)",
                                        "TIFF (*.tif)", "WebP (*.webp)"}));
        // The answer is dereferenced next, so an empty one must stop the test.
        ASSERT_TRUE(answer);
        EXPECT_EQ(QFileInfo(*answer).fileName(), QString::fromLatin1(c.saved));
    }
}

// The detail view writes types and dates in the program's Italian, whatever
// the system's locale, and its columns show their headings whole.
TEST(FileDialog, DetailViewInItalian) {
    uiApp();
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("cartella"));
    QFile(dir.filePath(QStringLiteral("mare.jpg"))).open(QIODevice::WriteOnly);
    // Read after the file has been closed, so this is the same time the dialog will show.
    const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("mare.jpg"))).lastModified();
    // A default-constructed QLocale copies the current default, kept here to be put back later.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QtWindowSide ui;
    QMap<QString, QStringList> rows;
    QStringList headings;
    bool headingsFit = true;
    whenShown([&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // The tree belongs to the detail view, so its being visible shows that the dialog opens in
        // that view.
        EXPECT_TRUE(tree->isVisible());
        QAbstractItemModel* model = tree->model();
        (void)QTest::qWaitFor([&] { return model->rowCount(tree->rootIndex()) >= 2; }, 5000);
        for (int r = 0; r < model->rowCount(tree->rootIndex()); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << model->index(r, c, tree->rootIndex()).data().toString();
            // Keyed by name, so the checks do not depend on the order in which folder and file are
            // listed.
            rows[cells[0]] = cells;
        }
        QHeaderView* header = tree->header();
        for (int c = 0; c < 4; ++c) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            headings << heading;
            // A section narrower than its text would cut the heading short. The first column, the
            // name, is left out of this check.
            if (c > 0 && header->sectionSize(c) < header->fontMetrics().horizontalAdvance(heading))
                headingsFit = false;
        }
        dlg->reject();
    });
    ui.openFileDialog({dir.path(), QString(), openDialogFilter(), QString()});
    // Restored before the assertions, because a failed ASSERT leaves the test at once and would
    // hand the Italian default to later tests.
    QLocale::setDefault(before);
    // Indexing a QMap with a missing key inserts an empty list, and reading its cell 2 would be
    // out of range, so both rows are confirmed first.
    ASSERT_TRUE(rows.contains(QStringLiteral("mare.jpg")));
    ASSERT_TRUE(rows.contains(QStringLiteral("cartella")));
    EXPECT_EQ(rows[QStringLiteral("cartella")][2], QStringLiteral("Cartella"));
    EXPECT_EQ(rows[QStringLiteral("mare.jpg")][2], QStringLiteral("File jpg"));
    EXPECT_EQ(rows[QStringLiteral("mare.jpg")][3],
              QLocale(QLocale::Italian, QLocale::Italy).toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(headings, (QStringList{"Nome", "Dimensione", "Tipo", "Data di modifica"}));
    EXPECT_TRUE(headingsFit);
}

}  // namespace
}  // namespace zolvik
