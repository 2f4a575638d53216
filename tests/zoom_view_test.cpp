#include <gtest/gtest.h>

#include <QFile>

#include "app/MenuTable.h"
#include "picture/ZoomView.h"
#include "platform/Codec.h"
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
        EXPECT_EQ(f.t.ui.form(FormId::Form9).caption,
                  QStringLiteral("mare.jpg  (300 x 200) - ") +
                      QString::fromUtf8(GetParam().percentages[i]) + QStringLiteral("%"))
            << "step " << i;
        const double z = p.m.ZoomFactor;
        EXPECT_GE(z, 0.4);
        // The window keeps its measures; the image inside it shows the whole
        // picture, uniformly scaled, on whole pixels.
        EXPECT_DOUBLE_EQ(f.t.ui.form(FormId::Form9).geometry.width, z * 300 * 15.2);
        EXPECT_DOUBLE_EQ(f.t.ui.form(FormId::Form9).geometry.height, z * 200 * 16.4);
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

TEST(Mostra, ShowsTheCanvasThroughTheZoomFile) {
    Opened f;
    Program& p = f.p();
    p.canvas.setPixel(5, 6, 0x00FF00);
    p.m.ZoomFactor = 0.1;
    Mostra(p);
    EXPECT_EQ(p.m.ZoomFactor, 0.4);
    // "elabor.tmp" in the working folder holds the canvas as a bitmap.
    EXPECT_EQ(p.zoomFile(), p.paths.runFolder() + QStringLiteral("/elabor.tmp"));
    const DecodeResult copy = decodePicture(p.zoomFile());
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy.image.pixel(5, 6), qRgb(0, 255, 0));
    EXPECT_EQ(f.t.ui.zoomImage.size(), QSize(300, 200));
    EXPECT_EQ(f.t.ui.zoomImage.pixel(5, 6), qRgb(0, 255, 0));
    EXPECT_TRUE(f.t.ui.form(FormId::Form9).visible);
}

TEST(Mostra, UnwritableZoomFileIsReported) {
    Opened f;
    Program& p = f.p();
    p.workingDir = f.path(QStringLiteral("manca"));
    const QString caption = f.t.ui.form(FormId::Form9).caption;
    Mostra(p);
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_EQ(f.t.ui.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(f.t.ui.form(FormId::Form9).caption, caption);
}

// The menus as Disabil leaves them (no picture).
void expectNoPictureMenus(const HeadlessWindowSide& ui) {
    for (int i : {3, 24, 31, 33, 37, 58, 59, 60}) EXPECT_FALSE(ui.menuEnabled(i)) << "menu " << i;
    for (int i : {1, 2, 35, 36, 61, 62}) EXPECT_TRUE(ui.menuEnabled(i)) << "menu " << i;
}

TEST(ClosePicture, ZoomViewWhileModifiedAnsweredNo) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    p.canvas.setPixel(0, 0, 0x00FF00);
    f.t.ui.messageAnswers.push_back(MsgAnswer::No);
    p.closeRequested(FormId::Form9);
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_EQ(f.t.ui.messages[0].text, QStringLiteral("Salvare i cambiamenti del file elaborato?"));
    EXPECT_EQ(f.t.ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(f.t.ui.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(f.t.ui.messages[0].title, QString());
    EXPECT_TRUE(f.t.ui.dialogs.size() == 1u);  // only the open dialog
    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form9));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form10));
    EXPECT_TRUE(f.t.ui.isLoaded(FormId::Form2));
    EXPECT_EQ(p.canvas.readPixel(0, 0), 0x00FF00);
    expectNoPictureMenus(f.t.ui);
}

TEST(ClosePicture, CanvasWindowAsksExactlyOnceAndClosesAllThree) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    f.t.ui.messageAnswers.push_back(MsgAnswer::No);
    p.closeRequested(FormId::Form2);
    EXPECT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form2));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form9));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form10));
    expectNoPictureMenus(f.t.ui);
    // The working state keeps its values until the next open.
    EXPECT_EQ(p.m.PictureName, QStringLiteral("mare.jpg"));
    EXPECT_EQ(p.m.ImgWidth, 300);
}

TEST(ClosePicture, UnmodifiedClosesWithoutAQuestion) {
    Opened f;
    f.p().closeRequested(FormId::Form2);
    EXPECT_TRUE(f.t.ui.messages.empty());
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form9));
}

class CloseWithYes : public ::testing::TestWithParam<FormId> {};

TEST_P(CloseWithYes, WhoseSaveIsCancelledKeepsThePictureOpen) {
    Opened f;
    Program& p = f.p();
    p.m.Modified = 1;
    f.t.ui.setMenuEnabled(3, true);
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    f.t.ui.dialogAnswers.push_back(std::nullopt);
    p.closeRequested(GetParam());
    EXPECT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_EQ(p.m.Modified, 1);
    for (FormId id : {FormId::Form2, FormId::Form9, FormId::Form10})
        EXPECT_TRUE(f.t.ui.isLoaded(id)) << formIndex(id);
    EXPECT_TRUE(f.t.ui.menuEnabled(3));
    EXPECT_TRUE(f.t.ui.menuEnabled(31));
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
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form9));
    EXPECT_FALSE(f.t.ui.isLoaded(FormId::Form10));
    EXPECT_EQ(f.t.ui.isLoaded(FormId::Form2), GetParam() == FormId::Form9);
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseWithYes, ::testing::Values(FormId::Form2, FormId::Form9),
                         [](const auto& test) {
                             return test.param == FormId::Form2 ? "CanvasWindow" : "ZoomView";
                         });

TEST(ClosePicture, ReopeningAfterCloseCreatesTheWindowsAgain) {
    Opened f;
    f.p().closeRequested(FormId::Form2);
    f.open(f.picture(QStringLiteral("open_4x3.gif"), QStringLiteral("b.gif")));
    EXPECT_TRUE(f.t.ui.form(FormId::Form9).visible);
    EXPECT_TRUE(f.t.ui.form(FormId::Form10).visible);
    EXPECT_EQ(f.t.ui.form(FormId::Form2).caption, QStringLiteral("b.gif   4x3"));
    // Centred again, being shown for the first time since it was loaded.
    EXPECT_EQ(f.t.ui.form(FormId::Form9).geometry.left, (f.t.ui.screenW - 4 * 15.0) / 2);
}

}  // namespace
}  // namespace zolvik
