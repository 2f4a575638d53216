/*
 * Checks the progress window's fixed layout, how Avanza turns a position into the bar and the
 * percentage in the caption, and how input is treated while an effect runs. Each test starts from
 * a QtProgress with no picture; those that need one load it on the canvas and set the matching
 * size in `m`. The last test plays the user from the onProgress hook, in the middle of the effect,
 * and counts with an event filter what gets painted and what input arrives.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTemporaryDir>
#include <memory>

#include "app/Program.h"
#include "app/ui/Windows.h"
#include "pipeline/RunFrame.h"
#include "pipeline/ui/ProgressWindow.h"
#include "platform/Clock.h"
#include "platform/ui/QtWindowSide.h"
#include "support/PaletteButtons.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

struct QtProgress {
    QTemporaryDir dataDir;
    FixedClock clock{0.0};
    std::unique_ptr<QtWindowSide> ui;
    std::unique_ptr<Program> program;

    QtProgress() {
        test::uiApp();
        ui = std::make_unique<QtWindowSide>();
        program = std::make_unique<Program>(*ui, clock, Paths::create(dataDir.path()));
        ui->setEvents(program.get());
        program->workingDir = program->paths.runFolder();
    }
    ~QtProgress() {
        // Released before the window side it was built on.
        program.reset();
        ui.reset();
    }
    Program& p() { return *program; }
    ProgressWindowWidget* window() const {
        // Null once the window is unloaded, as the Avanza test checks.
        return dynamic_cast<ProgressWindowWidget*>(ui->widget(FormId::ProgressWindow));
    }
};

TEST(ProgressWindow, LayoutAndFlags) {
    QtProgress q;
    q.p().roster.show(FormId::ProgressWindow);
    ProgressWindowWidget* w = q.window();
    ASSERT_NE(w, nullptr);
    // Client area 3840 x 570 twips; the bar at (120, 120), 3615 x 375 twips.
    EXPECT_EQ(w->size(), QSize(256, 38));
    EXPECT_EQ(w->bar()->geometry(), QRect(8, 8, 241, 25));
    EXPECT_EQ(w->bar()->objectName(), QStringLiteral("ProgressBar1"));
    EXPECT_EQ(w->bar()->minimum(), 0);
    EXPECT_EQ(w->bar()->maximum(), 400);
    EXPECT_EQ(w->bar()->value(), 0);
    // No control box: no close, minimise or maximise button.
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // A close request changes nothing.
    w->close();
    EXPECT_TRUE(q.ui->isLoaded(FormId::ProgressWindow));
}

TEST(ProgressWindow, AvanzaMovesTheBarAndTheCaption) {
    QtProgress q;
    Program& p = q.p();
    // A picture on the canvas: the unload refreshes the zoom view from it.
    QImage picture(4, 480, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    p.canvas.loadPicture(picture);
    p.m.ImgWidth = 4;
    p.m.ImgHeight = 480;
    p.roster.show(FormId::ProgressWindow);
    p.roster.setCaption(FormId::ProgressWindow, QStringLiteral("Elab. Specchio"));
    Avanza(p, 37);
    // The position is scaled from the picture's height to the bar's 400 and cut off: 37 * 400 /
    // 480 = 30.8 gives 30, and 37 of 480 is 7.7%, shown as 7%.
    EXPECT_EQ(q.window()->bar()->value(), 30);
    EXPECT_EQ(q.window()->windowTitle(), QStringLiteral("Elab. Specchio  (7%)"));
    const int repaints = q.ui->repaints;
    Avanza(p, 37);  // the bar does not move: no repaint
    EXPECT_EQ(q.ui->repaints, repaints);
    Avanza(p, 480);
    EXPECT_EQ(q.window()->bar()->value(), 400);
    EXPECT_EQ(q.window()->windowTitle(), QStringLiteral("Elab. Specchio  (100%)"));
    // The jump to the end costs a single repaint, however far the bar moves.
    EXPECT_EQ(q.ui->repaints, repaints + 1);
    p.roster.unload(FormId::ProgressWindow);
    EXPECT_EQ(q.window(), nullptr);
    EXPECT_EQ(p.m.ProgressCaptured, 0);
}

// While an effect runs the progress window is painted (the bar moves on screen), and the
// clicks and keys the user makes meanwhile are dropped: the effect runs
// once, nothing is replayed when it ends.
TEST(ProgressWindow, PaintsAndDropsInputWhileAnEffectRuns) {
    QtProgress q;
    Program& p = q.p();
    QImage picture(8, 480, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    p.canvas.loadPicture(picture);
    p.m.ImgWidth = 8;
    p.m.ImgHeight = 480;
    p.roster.show(FormId::Palette);
    const int button = test::paletteButtonOf("Specchio_Click");
    // A disabled button would ignore the mouse in any case, so it has to be enabled for the
    // dropped click to prove something.
    p.ui.setPaletteEnabled(button, true);
    QWidget* specchio = q.ui->widget(FormId::Palette)
                            ->findChild<QWidget*>(QStringLiteral("SSCommand%1").arg(button));
    ASSERT_NE(specchio, nullptr);

    struct Watch : QObject {
        QtWindowSide* ui = nullptr;
        int progressPaints = 0, inputReached = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* w = qobject_cast<QWidget*>(o);
            // Counted only while the effect runs; window() leads from a child such as the bar to
            // its top-level window, so the bar's own paints count too.
            if (e->type() == QEvent::Paint && ui->effectRunning && w &&
                w->window() == ui->widget(FormId::ProgressWindow))
                ++progressPaints;
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)
                ++inputReached;
            // False lets every event go on to its receiver: the filter counts and holds nothing
            // back.
            return false;
        }
    } watch;
    watch.ui = q.ui.get();
    specchio->installEventFilter(&watch);
    // On the application the filter sees events for all widgets. A press on the button would pass
    // both filters and count twice, which does no harm because the test asks only whether the
    // count changed.
    qApp->installEventFilter(&watch);

    q.ui->onProgress = [&](int value) {
        // The hook is called for other values as well; the input is posted only when 100 is
        // reported.
        if (value != 100) return;
        // A click on the palette's Specchio and Alt+F, half-way through.
        const QPointF at(specchio->rect().center());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                specchio, new QMouseEvent(type, at, specchio->mapToGlobal(at), Qt::LeftButton,
                                          Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(q.ui->widget(FormId::Palette),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier));
    };
    const int before = watch.inputReached;
    p.paletteClicked(button);
    q.ui->onProgress = nullptr;
    // Input that was merely put off would be delivered now. The filter is still installed, so such
    // a late click would be counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);

    EXPECT_GT(watch.progressPaints, 0);
    EXPECT_EQ(watch.inputReached, before);
    // One run comes from the paletteClicked call above; a second would mean that the posted click
    // had started the effect again.
    EXPECT_EQ(p.m.EffectCount, 1);
    EXPECT_FALSE(q.ui->effectRunning);
}

}  // namespace
}  // namespace zolvik
