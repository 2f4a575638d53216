/*
 * Opens generated bitmaps on the real Qt window side and checks the canvas window and the zoom
 * view: captions, sizes, pixels, scrolling and closing. Each test builds a QtPicture, which opens
 * its picture at zoom 1. A test that wants another zoom sets ZoomFactor and then calls Mostra to
 * bring the view up to date. Pixel checks grab the widget and compare it with the window side's
 * zoomImage.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "app/Program.h"
#include "app/ui/Windows.h"
#include "picture/Open.h"
#include "picture/ZoomView.h"
#include "picture/ui/PictureWindows.h"
#include "platform/Clock.h"
#include "platform/ui/QtWindowSide.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

// A w x h bitmap whose pixel (x, y) has a colour of its own.
QString writePicture(const QString& folder, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // In a 4 x 3 picture red runs 10, 50, 90, 130 across and green 5, 65, 125 down. qRgb keeps the
    // low eight bits of each channel, so larger pictures wrap: at x = 7 red is 290 - 256 = 34.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 5, 200 - 30 * x));
    const QString path = folder + QStringLiteral("/foto.bmp");
    img.save(path, "BMP");
    return path;
}

// A program on the Qt window side with a picture opened (without the open
// dialog, which would wait for a user).
struct QtPicture {
    // The folders are declared before the program, so they are deleted after it.
    QTemporaryDir dataDir;
    QTemporaryDir files;
    FixedClock clock{0.0};
    std::unique_ptr<QtWindowSide> ui;
    std::unique_ptr<Program> program;

    QtPicture(int w, int h) {
        // Qt needs the application object before the first widget is made.
        test::uiApp();
        ui = std::make_unique<QtWindowSide>();
        program = std::make_unique<Program>(*ui, clock, Paths::create(dataDir.path()));
        // The window side and the program need each other; the program takes the window side when
        // built, and the way back is connected here.
        ui->setEvents(program.get());
        program->workingDir = program->paths.runFolder();
        program->m.ZoomFactor = 1;
        EXPECT_TRUE(Estrai(*program, writePicture(files.path(), w, h)));
    }
    ~QtPicture() {
        // The program was built on *ui, so it has to go while the window side still exists.
        program.reset();
        ui.reset();
    }
    Program& p() { return *program; }
    ZoomViewWidget* zoomView() const {
        // Null when the zoom view is not loaded, which the closing test relies on for the widget
        // itself.
        return dynamic_cast<ZoomViewWidget*>(ui->widget(FormId::ZoomView));
    }
    QImage shown() const {
        // Pending layout and resize events are handled first, so the grab shows the settled view.
        QApplication::processEvents();
        return zoomView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST(PictureWindows, CanvasWindowExistsWithItsCaptionButHidden) {
    QtPicture t(4, 3);
    FormWidget* form2 = t.ui->widget(FormId::CanvasWindow);
    ASSERT_NE(dynamic_cast<CanvasWindowWidget*>(form2), nullptr);
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("foto.bmp   4x3"));
    // The mask leaves only the window type, so the hint flags cannot disturb the comparison.
    EXPECT_EQ(form2->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(form2->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST(PictureWindows, ZoomViewShowsTheWholePictureAtItsNaturalSize) {
    QtPicture t(300, 200);
    ZoomViewWidget* view = t.zoomView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("foto.bmp  (300 x 200) - 100%"));
    EXPECT_FALSE(view->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The client area is the picture, not the window measures minus the
    // border and caption.
    EXPECT_EQ(view->size(), QSize(300, 200));
    const QImage shown = t.shown();
    ASSERT_EQ(shown.size(), QSize(300, 200));
    const QImage& picture = t.ui->zoomImage;
    for (QPoint at : {QPoint(0, 0), QPoint(299, 199), QPoint(3, 2), QPoint(150, 100)})
        EXPECT_EQ(shown.pixel(at), picture.pixel(at)) << at.x() << "," << at.y();
}

TEST(PictureWindows, WholeZoomFactorsRepeatPixels) {
    QtPicture t(4, 3);
    t.p().m.ZoomFactor = 2;
    Mostra(t.p());
    ZoomViewWidget* view = t.zoomView();
    EXPECT_EQ(view->size(), QSize(8, 6));
    EXPECT_FALSE(view->smoothScaling());
    const QImage shown = t.shown();
    const QImage& picture = t.ui->zoomImage;
    // Each picture pixel becomes a 2 x 2 block: the view's (5, 3) must show the picture's (2, 1),
    // by whole-number division.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(shown.pixel(x, y), picture.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(PictureWindows, OtherZoomFactorsScaleSmoothlyAndUniformly) {
    QtPicture t(300, 200);
    t.p().m.ZoomFactor = 1.3;
    Mostra(t.p());
    ZoomViewWidget* view = t.zoomView();
    EXPECT_EQ(view->size(), QSize(390, 260));
    EXPECT_TRUE(view->smoothScaling());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("foto.bmp  (300 x 200) - 130%"));
}

// The zoom view stays inside the screen's available area whatever the
// picture and the zoom; a picture larger than that scrolls inside it.
TEST(PictureWindows, ZoomViewStaysOnTheScreenAndScrollsWhatDoesNotFit) {
    // `scrolls` is the expected outcome: true when the zoomed picture exceeds the area in at least
    // one direction.
    struct Case {
        int w, h;
        double zoom;
        bool scrolls;
    };
    test::uiApp();  // the screen exists once the application does
    // Picture sizes derive from this area, so the cases do not depend on one screen's resolution.
    // Half the screen at 2.2 is 1.1 times its size and must scroll; at 0.7 it is 0.35 times and
    // fits.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Larger than the screen in both directions, in one, and not at all.
    const Case cases[] = {
        {area.width() + 300, area.height() + 200, 1.0, true},
        {area.width() + 300, area.height() + 200, 0.4, false},
        {area.width() / 2, area.height() + 50, 1.0, true},
        {area.width() / 2, area.height() / 2, 2.2, true},
        {area.width() / 2, area.height() / 2, 0.7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.zoom);
        QtPicture t(c.w, c.h);
        t.p().m.ZoomFactor = c.zoom;
        Mostra(t.p());
        ZoomViewWidget* view = t.zoomView();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(view->frameGeometry()));
        // imageSize() is the whole zoomed picture, rounded to the nearest pixel, even when the
        // window shows only a part of it.
        EXPECT_EQ(view->imageSize(),
                  QSize(int(std::lround(c.w * c.zoom)), int(std::lround(c.h * c.zoom))));
        QScrollBar* across = view->scrollArea()->horizontalScrollBar();
        QScrollBar* down = view->scrollArea()->verticalScrollBar();
        // A scroll bar with a maximum of 0 has nothing to scroll in its direction.
        EXPECT_EQ(across->maximum() > 0 || down->maximum() > 0, c.scrolls);
        if (!c.scrolls) {
            // A picture that fits gets a window of exactly its own size, with no space left over.
            EXPECT_EQ(view->size(), view->imageSize());
            continue;
        }
        // Scrolled to the end, the view shows the picture's last pixel in
        // its bottom right corner.
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        // The viewport leaves out the scroll bars, so its last pixel belongs to the picture.
        QWidget* port = view->scrollArea()->viewport();
        const QImage shown = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Compared at 100% only; at 2.2 the scaling is smooth and a pixel on screen need not equal
        // one of the picture.
        if (c.zoom == 1.0) {
            EXPECT_EQ(shown.pixel(port->width() - 1, port->height() - 1),
                      t.ui->zoomImage.pixel(c.w - 1, c.h - 1));
        }
    }
}

TEST(PictureWindows, ClosingTheZoomViewClosesItsWidgetAndThePalette) {
    QtPicture t(4, 3);
    // Opening the picture has brought up the palette too; without this check its absence after
    // closing would prove nothing.
    ASSERT_NE(t.ui->widget(FormId::Palette), nullptr);
    t.zoomView()->close();
    EXPECT_EQ(t.ui->widget(FormId::ZoomView), nullptr);
    EXPECT_EQ(t.ui->widget(FormId::Palette), nullptr);
    EXPECT_NE(t.ui->widget(FormId::CanvasWindow), nullptr);
}

}  // namespace
}  // namespace zolvik
