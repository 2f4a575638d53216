#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cmath>
#include <string>

#include "app/MainWindow.h"
#include "app/MenuTable.h"
#include "picture/ZoomView.h"
#include "platform/Codec.h"
#include "support/PaletteButtons.h"
#include "support/ParamNames.h"
#include "support/PictureFiles.h"

namespace zolvik {
namespace {

using test::PictureFiles;

struct Opened : PictureFiles {
    Opened() { open(picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("mare.jpg"))); }
};

struct ZoomCase {
    const char* steps;  // '+' zooms in by 0.3, '-' out
    std::vector<const char*> percentages;
};

void PrintTo(const ZoomCase& x, std::ostream* os) {
    for (const char* c = x.steps; *c; ++c) *os << (*c == '+' ? "In" : "Out");
}

class ZoomSteps : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomSteps, CaptionsAndSizes) {
    Opened f;
    Program& p = f.p();
    std::size_t i = 0;
    for (const char* s = GetParam().steps; *s; ++s, ++i) {
        p.m.ZoomFactor += *s == '+' ? 0.3 : -0.3;
        Mostra(p);
        EXPECT_EQ(f.t.ui.form(FormId::ZoomView).caption,
                  QStringLiteral("mare.jpg  (300 x 200) - ") +
                      QString::fromUtf8(GetParam().percentages[i]) + QStringLiteral("%"))
            << "step " << i;
        const double z = p.m.ZoomFactor;
        EXPECT_GE(z, 0.4);
        // The window keeps its measures; the image inside it shows the whole
        // picture, uniformly scaled, on whole pixels.
        EXPECT_DOUBLE_EQ(f.t.ui.form(FormId::ZoomView).geometry.width, z * 300 * 15.2);
        EXPECT_DOUBLE_EQ(f.t.ui.form(FormId::ZoomView).geometry.height, z * 200 * 16.4);
        EXPECT_TRUE(f.t.ui.zoomStretch);
        EXPECT_EQ(f.t.ui.zoomWidth, 15 * std::lround(z * 300));
        EXPECT_EQ(f.t.ui.zoomHeight, 15 * std::lround(z * 200));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ZoomSteps,
                         ::testing::Values(ZoomCase{"+++", {"130", "160", "190"}},
                                           ZoomCase{"---+", {"70", "40", "40", "70"}},
                                           ZoomCase{"++++++++++",
                                                    {"130", "160", "190", "220", "250", "280",
                                                     "310", "340", "370", "400"}}),
                         test::PrintedName());

TEST(ZoomPercent, AtMostFifteenSignificantDigits) {
    EXPECT_EQ(zoomPercent(1), QStringLiteral("100"));
    EXPECT_EQ(zoomPercent(0.4 + 0.3), QStringLiteral("70"));
    EXPECT_EQ(zoomPercent(1.0 + 0.3 + 0.3 + 0.3), QStringLiteral("190"));
    EXPECT_EQ(zoomPercent(0.123456789), QStringLiteral("12.3456789"));
}

TEST(Mostra, ShowsTheCanvasFromMemory) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(5, 6, 0x00FF00);
    p.m.ZoomFactor = 0.1;
    Mostra(p);
    EXPECT_EQ(p.m.ZoomFactor, 0.4);
    // The view shows the canvas as it is, without a working file.
    EXPECT_FALSE(QFile::exists(p.paths.runFolder() + QStringLiteral("/elabor.tmp")));
    EXPECT_EQ(f.t.ui.zoomImage, p.canvas.currentImage());
    EXPECT_EQ(f.t.ui.zoomImage.size(), QSize(300, 200));
    EXPECT_EQ(f.t.ui.zoomImage.pixel(5, 6), qRgb(0, 255, 0));
    EXPECT_TRUE(f.t.ui.form(FormId::ZoomView).visible);
}

// The menus as Disabil leaves them (no picture).
void expectNoPictureMenus(const HeadlessWindowSide& ui) {
    for (int i : {kMenuSalva, menuIndex("Dopfoto"), menuIndex("Specchio"), menuIndex("Multifoto"),
                  menuIndex("MiniRnd"), kMenuUndo, kMenuOrig, kMenuRedo})
        EXPECT_FALSE(ui.menuEnabled(i)) << menuEntry(i).name;
    for (int i : {menuIndex("File"), kMenuApri, menuIndex("Esci"), menuIndex("Effetti"),
                  menuIndex("Inf"), menuIndex("Inter")})
        EXPECT_TRUE(ui.menuEnabled(i)) << menuEntry(i).name;
}

TEST(ClosePicture, ZoomViewWhileModifiedAnsweredNo) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    p.canvas.setPixel(0, 0, 0x00FF00);
    f.t.ui.messageAnswers.push_back(MsgAnswer::No);
    p.closeRequested(FormId::ZoomView);
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_EQ(f.t.ui.messages[0].text, QStringLiteral("Salvare i cambiamenti del file elaborato?"));
    EXPECT_EQ(f.t.ui.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(f.t.ui.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(f.t.ui.messages[0].title, QString());
    EXPECT_TRUE(f.t.ui.dialogs.size() == 1u);  // only the open dialog
    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::ZoomView));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Palette));
    EXPECT_TRUE(f.t.ui.isLoaded(FormId::CanvasWindow));
    EXPECT_EQ(p.canvas.readPixel(0, 0), 0x00FF00);
    expectNoPictureMenus(f.t.ui);
}

TEST(ClosePicture, CanvasWindowAsksExactlyOnceAndClosesAllThree) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    f.t.ui.messageAnswers.push_back(MsgAnswer::No);
    p.closeRequested(FormId::CanvasWindow);
    EXPECT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::CanvasWindow));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::ZoomView));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Palette));
    expectNoPictureMenus(f.t.ui);
    // The working state keeps its values until the next open.
    EXPECT_EQ(p.m.PictureName, QStringLiteral("mare.jpg"));
    EXPECT_EQ(p.m.ImgWidth, 300);
}

TEST(ClosePicture, UnmodifiedClosesWithoutAQuestion) {
    Opened f;
    f.p().closeRequested(FormId::CanvasWindow);
    EXPECT_TRUE(f.t.ui.messages.empty());
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::ZoomView));
}

class CloseWithYes : public ::testing::TestWithParam<FormId> {};

TEST_P(CloseWithYes, WhoseSaveIsCancelledKeepsThePictureOpen) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    f.t.ui.setMenuEnabled(kMenuSalva, true);
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    f.t.ui.dialogAnswers.push_back(std::nullopt);
    p.closeRequested(GetParam());
    EXPECT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_EQ(p.m.Modified, 1);
    for (FormId id : {FormId::CanvasWindow, FormId::ZoomView, FormId::Palette})
        EXPECT_TRUE(f.t.ui.isLoaded(id)) << formName(id);
    EXPECT_TRUE(f.t.ui.menuEnabled(kMenuSalva));
    EXPECT_TRUE(f.t.ui.menuEnabled(menuIndex("Specchio")));
}

TEST_P(CloseWithYes, ThatSavesCloses) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    const QString target = f.path(QStringLiteral("chiuso.bmp"));
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    f.t.ui.dialogAnswers.push_back(target);
    p.closeRequested(GetParam());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::ZoomView));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Palette));
    EXPECT_EQ(f.t.ui.isLoaded(FormId::CanvasWindow), GetParam() == FormId::ZoomView);
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseWithYes,
                         ::testing::Values(FormId::CanvasWindow, FormId::ZoomView),
                         [](const auto& test) { return std::string(formName(test.param)); });

TEST(ClosePicture, ReopeningAfterCloseCreatesTheWindowsAgain) {
    Opened f;
    f.p().closeRequested(FormId::CanvasWindow);
    f.open(f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("b.gif")));
    EXPECT_TRUE(f.t.ui.form(FormId::ZoomView).visible);
    EXPECT_TRUE(f.t.ui.form(FormId::Palette).visible);
    EXPECT_EQ(f.t.ui.form(FormId::CanvasWindow).caption, QStringLiteral("b.gif   4x3"));
    // Centred again, being shown for the first time since it was loaded.
    EXPECT_EQ(f.t.ui.form(FormId::ZoomView).geometry.left, (f.t.ui.screenW - 4 * 15.0) / 2);
}

// A picture of w x h pixels opened on a screen of sw x sh pixels.
struct OnScreen : PictureFiles {
    OnScreen(int sw, int sh, int w, int h) {
        t.ui.screenW = sw * 15.0;
        t.ui.screenH = sh * 15.0;
        MainWindow_Load(t.p());  // the main window placed on this screen
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(200, 40, 40));
        const QString file = path(QStringLiteral("foto.bmp"));
        img.save(file, "BMP");
        open(file);
    }
};

// Ctrl+0: the largest whole percentage at which the view, its frame
// included, fits the screen's available area; never more than 100 %.
TEST(ZoomToFit, ShowsTheWholePictureOnTheScreen) {
    const struct {
        int sw, sh, w, h;
        const char* percent;
    } cases[] = {
        {640, 512, 2000, 1500, "31"},  // a 4000 x 3000 photo on 1280 x 1024, halved
        {512, 384, 2000, 1500, "23"},  // the same on 1024 x 768, halved
        {640, 512, 3000, 100, "21"},   // limited by the width
        {640, 512, 300, 200, "100"},   // fits already: not enlarged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh);
        OnScreen f(c.sw, c.sh, c.w, c.h);
        Program& p = f.p();
        p.viewCommand(ViewCommand::ZoomToFit);
        EXPECT_EQ(f.t.ui.caption(FormId::ZoomView), QStringLiteral("foto.bmp  (%1 x %2) - %3%")
                                                        .arg(c.w)
                                                        .arg(c.h)
                                                        .arg(QString::fromLatin1(c.percent)));
        // The image and the frame around it (3-pixel borders, 23-pixel caption).
        const int width = twipsToPixels(f.t.ui.zoomWidth),
                  height = twipsToPixels(f.t.ui.zoomHeight);
        EXPECT_LE(width + 6, c.sw);
        EXPECT_LE(height + 29, c.sh);
        // One percent more would not fit (unless it is 100 % already).
        if (std::string(c.percent) != "100") {
            const double more = p.m.ZoomFactor + 0.01;
            EXPECT_TRUE(std::lround(more * c.w) + 6 > c.sw || std::lround(more * c.h) + 29 > c.sh);
        }
    }
}

// Below the 40 % floor after a fit: effects keep the zoom, the zoom-out
// button can do nothing and is disabled, the buttons keep their steps and
// floor, and Ctrl+1 goes back to 100 %.
TEST(ZoomToFit, FitBelowTheFloorAndTheButtons) {
    OnScreen f(640, 512, 2000, 1500);
    Program& p = f.p();
    EXPECT_TRUE(f.t.ui.zoomButtonEnabled(false));
    p.viewCommand(ViewCommand::ZoomToFit);
    ASSERT_EQ(p.m.ZoomFactor, 0.31);
    EXPECT_FALSE(f.t.ui.zoomButtonEnabled(false));
    p.zoomClicked(false);  // disabled: nothing happens
    EXPECT_EQ(p.m.ZoomFactor, 0.31);
    test::runMenuEntry(p, menuIndex("Specchio"));  // the view is refreshed at the same zoom
    EXPECT_EQ(p.m.ZoomFactor, 0.31);
    EXPECT_TRUE(f.t.ui.caption(FormId::ZoomView).endsWith(QStringLiteral(" - 31%")));
    p.zoomClicked(true);
    EXPECT_EQ(p.m.ZoomFactor, 0.31 + 0.3);
    EXPECT_TRUE(f.t.ui.zoomButtonEnabled(false));
    p.zoomClicked(false);  // back below the floor: raised to it
    EXPECT_EQ(p.m.ZoomFactor, 0.4);
    EXPECT_FALSE(f.t.ui.zoomButtonEnabled(false));
    p.viewCommand(ViewCommand::ZoomToActualSize);
    EXPECT_EQ(p.m.ZoomFactor, 1);
    EXPECT_TRUE(f.t.ui.caption(FormId::ZoomView).endsWith(QStringLiteral(" - 100%")));
    EXPECT_TRUE(f.t.ui.zoomButtonEnabled(false));
}

// The zoom-out button is enabled exactly when a step makes the picture
// smaller.
TEST(ZoomSteps, ZoomOutIsEnabledWhenItLowersTheZoom) {
    const std::pair<double, bool> cases[] = {
        {1.0, true}, {0.7, true}, {0.5, true}, {0.4 + 0.3, true}, {0.4, false}, {0.25, false},
    };
    for (const auto& [zoom, enabled] : cases) {
        test::TestProgram t;
        t.p().m.ZoomFactor = zoom;
        showZoomSteps(t.p());
        EXPECT_EQ(t.ui.zoomButtonEnabled(false), enabled) << zoom;
        EXPECT_TRUE(t.ui.zoomButtonEnabled(true));
    }
}

// Without a picture the view keys do nothing.
TEST(ZoomToFit, NothingWithoutAPicture) {
    PictureFiles f;
    for (ViewCommand c :
         {ViewCommand::ZoomToFit, ViewCommand::ZoomToActualSize, ViewCommand::ShowPalette})
        f.p().viewCommand(c);
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::ZoomView));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Palette));
    EXPECT_TRUE(f.t.ui.messages.empty());
}

// F6 brings back a palette closed with its close button, where a palette
// first appears; a second F6 changes nothing; once the picture is closed
// it does nothing.
TEST(PaletteKey, BringsThePaletteBackWhileAPictureIsOpen) {
    Opened f;
    Program& p = f.p();
    const TwipsRect placed = f.t.ui.geometry(FormId::Palette);
    p.closeRequested(FormId::Palette);
    ASSERT_FALSE(f.t.ui.isLoaded(FormId::Palette));
    p.viewCommand(ViewCommand::ShowPalette);
    EXPECT_TRUE(f.t.ui.isVisible(FormId::Palette));
    EXPECT_EQ(f.t.ui.geometry(FormId::Palette), placed);
    p.viewCommand(ViewCommand::ShowPalette);
    EXPECT_TRUE(f.t.ui.isVisible(FormId::Palette));
    // Its buttons are as the picture left them.
    EXPECT_FALSE(f.t.ui.paletteEnabled(kPaletteUndo));
    EXPECT_TRUE(f.t.ui.paletteEnabled(test::paletteButtonOf("Specchio_Click")));
    p.closeRequested(FormId::ZoomView);
    p.viewCommand(ViewCommand::ShowPalette);
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Palette));
}

// The palette leaves the view's title-bar buttons and the main window free
// when the screen has room: below the view's caption when the view's
// buttons lie under its place at the top right.
TEST(PalettePlace, KeepsClearOfTheViewsButtons) {
    const struct {
        int w, h;
        bool moves;
    } cases[] = {{940, 300, true}, {300, 200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        OnScreen f(1024, 768, c.w, c.h);
        const TwipsRect palette = f.t.ui.geometry(FormId::Palette);
        const TwipsRect view = f.t.ui.geometry(FormId::ZoomView);
        EXPECT_EQ(palette.left, 1024 * 15.0 - 3250);
        const double belowCaption = view.top + kFrameBordersTwips / 2 + kCaptionBarTwips;
        EXPECT_EQ(palette.top, c.moves ? belowCaption : 0.0);
        // Clear of the main window either way.
        const TwipsRect main = f.t.ui.geometry(FormId::MainWindow);
        EXPECT_TRUE(palette.left >= main.left + main.width ||
                    palette.top >= main.top + main.height);
    }
}

}  // namespace
}  // namespace zolvik
