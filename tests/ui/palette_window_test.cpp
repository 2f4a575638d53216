#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>
#include <cmath>

#include "palette/Palette.h"
#include "palette/ui/PaletteWindow.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

using test::QtProgram;

int px(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect twips(double left, double top, double width, double height) {
    return {px(left), px(top), px(width), px(height)};
}

// How strongly a pixel is the pictures' dark blue (0 none, 1 fully).
double blueness(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return std::max(0.0, (c.blue() - std::max(c.red(), c.green())) / 128.0) * c.alphaF();
}

struct PaletteUi : ::testing::Test {
    QtProgram t;
    Form10Window* palette = nullptr;

    void SetUp() override {
        Program& p = t.p();
        p.workingDir = p.paths.runFolder();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        p.canvas.loadPicture(picture);
        p.m.ImgWidth = 4;
        p.m.ImgHeight = 4;
        p.m.ZoomFactor = 1;
        // As after opening: no history step yet.
        for (int n : {15, 16, 17}) t.ui.setPaletteEnabled(n, false);
        p.roster.show(FormId::Form10);
        palette = dynamic_cast<Form10Window*>(t.ui.widget(FormId::Form10));
        ASSERT_NE(palette, nullptr);
    }
    template <class T>
    T* child(const QString& name) const {
        return palette->findChild<T*>(name);
    }
    QPushButton* button(int n) const {
        return child<QPushButton>(QStringLiteral("SSCommand%1").arg(n));
    }
};

TEST_F(PaletteUi, WindowZoomButtonsAndFrames) {
    EXPECT_EQ(palette->windowTitle(), "Strumenti");
    EXPECT_EQ(palette->size(), QSize(px(3015), px(6360)));
    EXPECT_TRUE(palette->isVisible());

    struct Zoom {
        const char* name;
        int left;
    };
    for (const Zoom z : {Zoom{"Command1", 120}, Zoom{"Command2", 600}}) {
        SCOPED_TRACE(z.name);
        auto* b = child<QPushButton>(QString::fromLatin1(z.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parentWidget(), palette);
        EXPECT_EQ(b->geometry(), twips(z.left, 120, 375, 375));
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_EQ(b->iconSize(), QSize(17, 17));
        EXPECT_FALSE(b->icon().isNull());
    }
    EXPECT_EQ(child<QPushButton>("Command1")->toolTip(), QStringLiteral(" Ingrandisci "));
    EXPECT_EQ(child<QPushButton>("Command2")->toolTip(), QStringLiteral(" Riduci "));

    struct Frame {
        const char* name;
        const char* caption;
        int top, height;
    };
    for (const Frame f :
         {Frame{"Frame3", "Funzioni ", 600, 675}, Frame{"Frame2", "Riflessi ", 1340, 1725},
          Frame{"Frame1", "Effetti ", 3120, 3135}}) {
        SCOPED_TRACE(f.name);
        auto* g = child<QGroupBox>(QString::fromLatin1(f.name));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->title(), QString::fromUtf8(f.caption));
        EXPECT_EQ(g->geometry(), twips(120, f.top, 2775, f.height));
    }
}

// Every button of the palette's data is built in its frame, at its place,
// with its face and tooltip.
TEST_F(PaletteUi, ButtonsAtTheirPlacesWithTheirFacesAndTooltips) {
    for (const PaletteButton& d : paletteButtons()) {
        SCOPED_TRACE(testing::Message() << "SSCommand" << d.n);
        QPushButton* b = button(d.n);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b, palette->paletteButton(d.n));
        ASSERT_NE(b->parentWidget(), nullptr);
        EXPECT_EQ(b->parentWidget()->objectName(),
                  QStringLiteral("Frame%1").arg(static_cast<int>(d.frame)));
        EXPECT_EQ(b->geometry(), twips(d.left, d.top, d.width, d.height));
        EXPECT_EQ(b->text(), QString::fromUtf8(d.caption));
        EXPECT_EQ(b->toolTip(), d.tip ? QString::fromUtf8(d.tip) : QString());
        const bool bold = d.face == PaletteFace::Glyph;
        EXPECT_EQ(b->font().bold(), bold);
        if (bold) {
            EXPECT_EQ(b->font().family(), "MS Sans Serif");
            EXPECT_LE(b->font().pointSizeF(), 12.0);
        }
        // Whatever font stands in for the design's, no caption is cut off.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = QRect(QPoint(0, 0), b->size());
        const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), room);
    }
}

// The reflection pictures: an upward chevron, a dash and a downward chevron
// (SSCommand9), and the other way round (SSCommand10), dark blue on grey.
TEST_F(PaletteUi, ChevronPictures) {
    for (int n : {9, 10}) {
        SCOPED_TRACE(n);
        QPushButton* b = button(n);
        EXPECT_EQ(b->iconSize(), QSize(29, 14));
        const QImage img = b->icon().pixmap(QSize(29, 14)).toImage();
        ASSERT_EQ(img.size(), QSize(29, 14));
        const QColor corner = img.pixelColor(0, 0);
        EXPECT_EQ(corner.alpha(), 255);
        EXPECT_EQ(corner.red(), corner.blue());  // grey
        // An upward chevron has its point high in its middle column and its
        // ends low at its sides.
        const auto pointsUp = [&img](int middle) {
            return blueness(img, middle, 4) > blueness(img, middle, 10) &&
                   blueness(img, middle - 4, 10) > blueness(img, middle - 4, 4);
        };
        const auto pointsDown = [&img](int middle) {
            return blueness(img, middle, 10) > blueness(img, middle, 4) &&
                   blueness(img, middle - 4, 4) > blueness(img, middle - 4, 10);
        };
        EXPECT_TRUE(n == 9 ? pointsUp(6) : pointsDown(6));
        EXPECT_TRUE(n == 9 ? pointsDown(23) : pointsUp(23));
        EXPECT_GT(blueness(img, 14, 7), 0.5);  // the dash
    }
}

// The zoom pictures differ by the vertical stroke of the plus sign.
TEST_F(PaletteUi, MagnifierPictures) {
    const QImage plus = Form10Window::magnifierPicture(true).toImage();
    const QImage minus = Form10Window::magnifierPicture(false).toImage();
    ASSERT_EQ(plus.size(), QSize(17, 17));
    ASSERT_EQ(minus.size(), QSize(17, 17));
    EXPECT_GT(blueness(plus, 6, 6), 0.5);
    EXPECT_GT(blueness(minus, 6, 6), 0.5);
    EXPECT_GT(blueness(plus, 6, 4), 0.5);
    EXPECT_LT(blueness(minus, 6, 4), 0.2);
    EXPECT_EQ(plus.pixelColor(0, 16).alpha(), 0);  // outside the glass and handle
}

// What the palette reports: one recorder stands in for the logic.
struct Recorder final : WindowEvents {
    std::vector<std::string> seen;
    void menuClicked(int i) override { seen.push_back("menu " + std::to_string(i)); }
    void paletteClicked(int n) override { seen.push_back("palette " + std::to_string(n)); }
    void zoomClicked(bool in) override { seen.push_back(in ? "zoom in" : "zoom out"); }
    void closeRequested(FormId id) override {
        seen.push_back("close " + std::to_string(formIndex(id)));
    }
    void backgroundClicked(FormId id) override {
        seen.push_back("background " + std::to_string(formIndex(id)));
    }
    void splashDismissed() override { seen.push_back("splash"); }
    void viewCommand(ViewCommand c) override { seen.push_back("view " + std::to_string(int(c))); }
    void okClicked(FormId) override { seen.push_back("ok"); }
    void cancelClicked(FormId) override { seen.push_back("cancel"); }
    void sliderChanged(int) override { seen.push_back("slider"); }
    void fileDropped(const QString&) override { seen.push_back("drop"); }
};

TEST_F(PaletteUi, ClicksAreReported) {
    for (int n : {15, 16, 17}) t.ui.setPaletteEnabled(n, true);
    Recorder r;
    t.ui.setEvents(&r);
    for (const PaletteButton& d : paletteButtons()) {
        r.seen.clear();
        QTest::mouseClick(button(d.n), Qt::LeftButton);
        EXPECT_EQ(r.seen, std::vector<std::string>{"palette " + std::to_string(d.n)});
    }
    r.seen.clear();
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    // Between the zoom buttons: the window's background. Inside a frame,
    // between buttons: the frame, not the background.
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(px(1200), px(300)));
    QTest::mouseClick(child<QGroupBox>("Frame1"), Qt::LeftButton, {}, QPoint(px(1380), px(1000)));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"zoom in", "zoom out", "background 10"}));
    t.ui.setEvents(t.program.get());
}

// A click goes through the logic: SSCommand13 runs Specchio from its menu
// entry, after which the history buttons show the state the run left.
TEST_F(PaletteUi, ClickRunsTheEffectAndTheButtonsFollowTheModel) {
    Program& p = t.p();
    QTest::mouseClick(button(13), Qt::LeftButton);
    EXPECT_EQ(p.m.EffectName, "Specchio");
    EXPECT_TRUE(t.ui.menuChecked(31));
    EXPECT_EQ(p.canvas.readPixel(3, 0), 0x0000FF);  // red moved to the right
    EXPECT_FALSE(button(15)->isEnabled());          // one effect: no Annulla yet
    EXPECT_TRUE(button(16)->isEnabled());
    EXPECT_FALSE(button(17)->isEnabled());

    // A disabled button takes no click.
    QTest::mouseClick(button(17), Qt::LeftButton);
    EXPECT_TRUE(t.ui.messages.empty());
    QTest::mouseClick(button(16), Qt::LeftButton);  // Originale
    EXPECT_FALSE(button(16)->isEnabled());
    EXPECT_TRUE(button(17)->isEnabled());

    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(p.m.ZoomFactor, 1.3);
    EXPECT_TRUE(t.ui.caption(FormId::Form9).endsWith(QStringLiteral("- 130%")));
}

// Hovering a button shows its tooltip also while another window of the
// program is the active one.
TEST_F(PaletteUi, TooltipsShowWhileAnotherWindowIsActive) {
    t.p().roster.show(FormId::Form1);
    QWidget* main = t.ui.widget(FormId::Form1);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ASSERT_FALSE(palette->isActiveWindow());
    for (const char* name : {"Command2", "SSCommand13"}) {
        SCOPED_TRACE(name);
        auto* b = child<QPushButton>(QString::fromLatin1(name));
        QToolTip::hideText();
        // The pointer comes to rest on the button.
        QTest::mouseMove(b, QPoint(b->width() / 2 - 1, b->height() / 2));
        QTest::mouseMove(b, QPoint(b->width() / 2, b->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor(
            [b] { return QToolTip::isVisible() && QToolTip::text() == b->toolTip(); }, 3000));
    }
    QToolTip::hideText();
}

// The zoom-out button follows the model: disabled where it can do nothing.
TEST_F(PaletteUi, ZoomOutButtonFollowsTheModel) {
    auto* out = child<QPushButton>("Command2");
    t.ui.setZoomButtonEnabled(false, false);
    EXPECT_FALSE(out->isEnabled());
    EXPECT_TRUE(child<QPushButton>("Command1")->isEnabled());
    // A palette made again starts from the model's state.
    t.p().roster.unload(FormId::Form10);
    t.p().roster.show(FormId::Form10);
    palette = dynamic_cast<Form10Window*>(t.ui.widget(FormId::Form10));
    EXPECT_FALSE(child<QPushButton>("Command2")->isEnabled());
    t.ui.setZoomButtonEnabled(false, true);
    EXPECT_TRUE(child<QPushButton>("Command2")->isEnabled());
}

TEST_F(PaletteUi, EnabledStateAndPointerFollowTheModel) {
    for (int n = 1; n <= kPaletteButtonCount; ++n) {
        t.ui.setPaletteEnabled(n, false);
        EXPECT_FALSE(button(n)->isEnabled()) << n;
        t.ui.setPaletteEnabled(n, true);
        EXPECT_TRUE(button(n)->isEnabled()) << n;
    }
    // A palette made again starts from the model's state.
    t.ui.setPaletteEnabled(16, false);
    t.p().roster.unload(FormId::Form10);
    t.p().roster.show(FormId::Form10);
    palette = dynamic_cast<Form10Window*>(t.ui.widget(FormId::Form10));
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(button(16)->isEnabled());
    EXPECT_TRUE(button(15)->isEnabled());

    // The busy pointer covers the buttons too.
    t.p().roster.setMousePointer(FormId::Form10, MousePointer::Hourglass);
    EXPECT_EQ(button(5)->cursor().shape(), Qt::WaitCursor);
    t.p().roster.setMousePointer(FormId::Form10, MousePointer::Default);
    EXPECT_NE(button(5)->cursor().shape(), Qt::WaitCursor);
}

}  // namespace
}  // namespace zolvik
