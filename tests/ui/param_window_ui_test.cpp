/*
 * Drives the slider effects' parameter window with simulated keys, drags and clicks, then checks
 * the widgets, the program's values and the values file. SetUp gives each test a five-line values
 * file and a small white picture. open() registers the user's part first and starts the effect
 * second, and by the time it returns the window must be gone. Checks on widgets therefore sit
 * inside the callback, while checks on what was stored or run come after open().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QThread>

#include "effects/EffectsTable.h"
#include "palette/ParamPreview.h"
#include "palette/ParamWindow.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

// Only the press is sent, with no release and straight to `w`, whatever has the focus. sendEvent
// returns after delivery, so a test can check the outcome on its next line.
void press(QWidget* w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

// Types `text` into a widget, key by key.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The key code is counted up from Key_0, so '7' gives Key_7; the text has to be digits.
        // The character is passed as well because a text field inserts the event's text, not its
        // key code.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, c);
        QApplication::sendEvent(w, &down);
    }
}

// Lets the event loop run until `done` holds (background work posts its
// end to it); false when it never did.
bool waitUntil(const std::function<bool()>& done) {
    // Gives up after 2000 rounds; with 2 ms of sleep in each, that is at least 4 seconds.
    for (int i = 0; i < 2000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // Asked once more, so that a condition met in the very last round still counts.
    return done();
}

// `program` and `ui` point into `t`, which owns both; they are set anew for each test and must not
// outlive it.
struct ParamWindowUi : ::testing::Test {
    test::QtProgram t;
    Program* program = nullptr;
    QtWindowSide* ui = nullptr;

    void SetUp() override {
        program = &t.p();
        ui = &t.ui;
        program->workingDir = program->paths.runFolder();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        program->canvas.loadPicture(picture);
        // The picture goes straight onto the canvas here, so the size kept in `m` is set by hand
        // and has to match it.
        program->m.ImgWidth = 4;
        program->m.ImgHeight = 4;
        QFile f(program->paths.valuesFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("10\r\n20\r\n5000\r\n40\r\n50\r\n");
    }

    // Opens the window for "Vetro" (slot 3), or another parameterised
    // effect, and plays the user once it is up.
    void open(std::function<void(FormWidget*)> user, const char* effect = "Vetro") {
        test::whenShown([this, user] {
            FormWidget* w = ui->widget(FormId::ParamWindow);
            // A failed ASSERT returns from this lambda only; it keeps `user` from being called
            // with a null or hidden window.
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            user(w);
            // Whatever the user left open is closed like the close button.
            if (ui->isLoaded(FormId::ParamWindow)) w->close();
        });
        runWithParameter(*program, *effectByProcedure(effect));
        EXPECT_FALSE(ui->isLoaded(FormId::ParamWindow));
        // Holds for every way out, OK included: the flag must be back at 0 before the next effect
        // asks for a value.
        EXPECT_EQ(program->m.ParamOk, 0);
    }
    QByteArray stored() {
        QFile f(program->paths.valuesFile());
        // The marker text matches none of the expected contents, so a file that cannot be opened
        // fails the comparison under its own name instead of looking empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

TEST_F(ParamWindowUi, LayoutAndColours) {
    open([](FormWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Vetro");
        // The measures are twips at 15 to the pixel: 2685 / 15 = 179 and 1455 / 15 = 97.
        EXPECT_EQ(w->findChild<QWidget*>("Controls")->size(), QSize(2685 / 15, 1455 / 15));
        auto* slider = w->findChild<QSlider*>("Slider1");
        auto* label = w->findChild<QLabel*>("Label1");
        ASSERT_TRUE(slider && label);
        EXPECT_EQ(slider->geometry(), QRect(8, 16, 105, 33));
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 10000);
        EXPECT_EQ(slider->value(), 5000);  // the thumb in the middle
        EXPECT_EQ(label->text(), "5000");
        EXPECT_EQ(label->geometry(), QRect(120, 19, 49, 21));
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 192));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        auto* ok = w->findChild<QPushButton*>("Command1");
        auto* cancel = w->findChild<QPushButton*>("Command2");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), "OK");
        // OK ends at x = 96 + 73 = 169, the same right edge as the label (120 + 49); Annulla
        // starts at 8 like the slider.
        EXPECT_EQ(ok->geometry(), QRect(96, 64, 73, 25));
        EXPECT_EQ(cancel->text(), "Annulla");
        EXPECT_EQ(cancel->geometry(), QRect(8, 64, 73, 25));
    });
}

// Every caption fits the title bar beside its buttons: a long one widens
// the window and the controls stay together in its middle.
TEST_F(ParamWindowUi, TheWindowIsWideEnoughForItsCaption) {
    for (const char* effect : {"Negativo", "Colorazione", "Vetro", "ColorRnd", "Forbici"}) {
        open(
            [](FormWidget* w) {
                QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
                bold.setBold(true);
                // Measured in bold, so the check uses the wider form of the title font; the 100
                // pixels added are the room for the title bar's buttons.
                const int caption = QFontMetrics(bold).horizontalAdvance(w->windowTitle());
                EXPECT_GE(w->width(), caption + 100) << w->windowTitle().toStdString();
                EXPECT_GE(w->width(), 2685 / 15);
                auto* slider = w->findChild<QSlider*>("Slider1");
                auto* ok = w->findChild<QPushButton*>("Command1");
                // Both margins are taken in window coordinates, since the slider and the button
                // need not be direct children of the window. At the natural width of 179 they are
                // 8 and 179 - 169 = 10; centring in an odd surplus adds one more pixel of
                // difference, hence the tolerance of 3.
                const int left = slider->mapTo(w, QPoint(0, 0)).x();
                const int right = w->width() - ok->mapTo(w, QPoint(ok->width(), 0)).x();
                EXPECT_NEAR(left, right, 3) << w->windowTitle().toStdString();
                EXPECT_GE(left, 8);
            },
            effect);
    }
}

TEST_F(ParamWindowUi, KeyboardAndDragMoveTheValueAndOkStoresIt) {
    open([this](FormWidget* w) {
        auto* slider = w->findChild<QSlider*>("Slider1");
        auto* label = w->findChild<QLabel*>("Label1");
        // An arrow key moves by 100 and a page key by 1000: 5000, 5100, 6100.
        press(slider, Qt::Key_Right);
        EXPECT_EQ(label->text(), "5100");
        press(slider, Qt::Key_PageUp);
        EXPECT_EQ(label->text(), "6100");
        // Dragging: the label follows the thumb before it is let go.
        slider->setSliderDown(true);
        slider->setSliderPosition(7300);
        EXPECT_EQ(label->text(), "7300");
        slider->setSliderDown(false);
        // The program holds the new value while the window is still open; the file is compared
        // only after OK.
        EXPECT_EQ(program->m.Valori[3], 7300);
        w->findChild<QPushButton*>("Command1")->click();
    });
    EXPECT_EQ(stored(), "10\r\n20\r\n7300\r\n40\r\n50\r\n");
    EXPECT_EQ(program->m.EffectName, "Vetro");
}

TEST_F(ParamWindowUi, ReturnPressesOk) {
    open([](FormWidget* w) {
        auto* slider = w->findChild<QSlider*>("Slider1");
        press(slider, Qt::Key_PageUp);
        // The key goes to the slider, not to the button, so OK is reached only if Return works
        // from a child that has no use for it.
        press(slider, Qt::Key_Return);
    });
    EXPECT_EQ(stored(), "10\r\n20\r\n6000\r\n40\r\n50\r\n");
    EXPECT_EQ(program->m.EffectName, "Vetro");
}

TEST_F(ParamWindowUi, AnnullaEscapeAndCloseStoreNothing) {
    const std::function<void(FormWidget*)> ways[] = {
        [](FormWidget* w) { w->findChild<QPushButton*>("Command2")->click(); },
        [](FormWidget* w) { press(w, Qt::Key_Escape); },
        [](FormWidget* w) { w->close(); },
    };
    for (const auto& way : ways) {
        open([&way](FormWidget* w) {
            // The value is moved to 4000 first; without that, a way out that stored it by mistake
            // would write the same 5000 and go unnoticed.
            press(w->findChild<QSlider*>("Slider1"), Qt::Key_PageDown);
            way(w);
        });
        EXPECT_EQ(stored(), "10\r\n20\r\n5000\r\n40\r\n50\r\n");
        // The count shows that the effect did not run, which the unchanged file alone would not
        // prove.
        EXPECT_EQ(program->m.EffectCount, 0);
    }
}

TEST_F(ParamWindowUi, StoredFractionIsNotRoundedByShowingIt) {
    QFile f(program->paths.valuesFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("10\r\n20\r\n12.5\r\n40\r\n50\r\n");
    // Closed explicitly because `f` lives until the end of the test and its buffered text might
    // not be on disk when the window reads the file.
    f.close();
    open([](FormWidget* w) {
        EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "12.5");
        // The slider holds whole numbers, so 12.5 puts it at 12. Showing that must not count as a
        // change by the user, or OK would store 12.
        EXPECT_EQ(w->findChild<QSlider*>("Slider1")->value(), 12);
        w->findChild<QPushButton*>("Command1")->click();
    });
    EXPECT_EQ(stored(), "10\r\n20\r\n12.5\r\n40\r\n50\r\n");
}

// The spin box and the slider show one value: moving either moves the
// other, the label and the stored value; Return in the box is OK and
// Escape in it is Annulla.
TEST_F(ParamWindowUi, SpinBoxAndSliderKeepInStep) {
    open([this](FormWidget* w) {
        auto* slider = w->findChild<QSlider*>("Slider1");
        auto* spin = w->findChild<QSpinBox*>("Spin1");
        auto* label = w->findChild<QLabel*>("Label1");
        ASSERT_TRUE(slider && spin && label);
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), 10000);
        EXPECT_EQ(spin->value(), 5000);
        press(slider, Qt::Key_PageUp);
        EXPECT_EQ(spin->value(), 6000);
        slider->setSliderDown(true);
        slider->setSliderPosition(7300);
        EXPECT_EQ(spin->value(), 7300);
        slider->setSliderDown(false);
        spin->setFocus();
        // Selecting everything makes the first digit replace the old 7300 instead of being
        // inserted into it.
        spin->selectAll();
        type(spin, "2468");
        // Checked before Return, so the typed number has to take effect as the keys arrive.
        EXPECT_EQ(slider->value(), 2468);
        EXPECT_EQ(label->text(), "2468");
        EXPECT_EQ(program->m.Valori[3], 2468);
        press(spin, Qt::Key_Up);
        EXPECT_EQ(slider->value(), 2568);
        press(spin, Qt::Key_Return);
    });
    EXPECT_EQ(stored(), "10\r\n20\r\n2568\r\n40\r\n50\r\n");
    EXPECT_EQ(program->m.EffectName, "Vetro");

    open([](FormWidget* w) {
        auto* spin = w->findChild<QSpinBox*>("Spin1");
        spin->selectAll();
        // 9 is within the range and would be stored by OK, so the old 2568 in the file shows that
        // Escape dropped it. The effect count stays at 1 from the first opening.
        type(spin, "9");
        press(spin, Qt::Key_Escape);
    });
    EXPECT_EQ(stored(), "10\r\n20\r\n2568\r\n40\r\n50\r\n");
    EXPECT_EQ(program->m.EffectCount, 1);
}

// For each slider effect: the line under the controls says what its value
// changes, the preview shows the effect at the slider's value on the
// reduced copy, and the grown window holds all of it on the screen.
TEST_F(ParamWindowUi, TheLineAndThePreviewFollowTheEffectAndTheValue) {
    QImage picture(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    program->canvas.loadPicture(picture);
    program->m.ImgWidth = 1200;
    program->m.ImgHeight = 800;
    for (const char* procedure : {"Negativo", "Colorazione", "Vetro", "ColorRnd", "Forbici"}) {
        const EffectDef& effect = *effectByProcedure(procedure);
        // A second renderer on the same program and effect gives the image the window is expected
        // to arrive at for the value 8000.
        PreviewRenderer reference(*program, effect);
        const QImage expected = reference.render(8000);
        open(
            [&](FormWidget* w) {
                auto* hint = w->findChild<QLabel*>("Label2");
                auto* preview = w->findChild<QLabel*>("Image1");
                ASSERT_TRUE(hint && preview);
                EXPECT_EQ(hint->text(), paramHint(effect));
                EXPECT_TRUE(hint->isVisible());
                w->findChild<QSlider*>("Slider1")->setValue(8000);
                // The preview is finished in the background, so the test waits for the matching
                // image before it looks at the label.
                ASSERT_TRUE(waitUntil([&] { return ui->paramPreview() == expected; })) << procedure;
                // 1200 x 800 reduced to a width of 320 gives a height of 800 * 320 / 1200 = 213.3,
                // so 213.
                EXPECT_EQ(preview->pixmap().size(), QSize(320, 213));
                // QImage compares unequal when the formats differ, and the trip through a pixmap
                // may change the format; both sides are brought to one first.
                EXPECT_EQ(preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                          expected.convertToFormat(QImage::Format_RGB32));
                // Every control lies inside the window, none over another
                // of the new ones, and the frame on the screen.
                const QRect inside = w->rect();
                for (QWidget* c : {static_cast<QWidget*>(hint), static_cast<QWidget*>(preview),
                                   static_cast<QWidget*>(w->findChild<QSpinBox*>("Spin1")),
                                   w->findChild<QWidget*>("Controls")})
                    EXPECT_TRUE(inside.contains(c->geometry())) << c->objectName().toStdString();
                EXPECT_FALSE(hint->geometry().intersects(preview->geometry()));
                EXPECT_FALSE(
                    hint->geometry().intersects(w->findChild<QWidget*>("Controls")->geometry()));
                EXPECT_GE(preview->height(), 213);
                // The frame includes the title bar, so this is stricter than checking the client
                // area.
                EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
            },
            procedure);
    }
    // The previews left the program's picture as it was.
    EXPECT_EQ(program->canvas.currentImage(),
              picture.convertToFormat(program->canvas.currentImage().format()));
    // The callback never presses OK, so open() closes each window and no effect is applied.
    EXPECT_EQ(program->m.EffectCount, 0);
}

}  // namespace
}  // namespace zolvik
