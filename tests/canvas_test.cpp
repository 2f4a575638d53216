#include <gtest/gtest.h>

#include <cmath>

#include "platform/Canvas.h"
#include "platform/Decoding.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::imageFromPixels;
using test::makePixels;

// A 4 x 3 picture whose pixel (x, y) is 0x010000 * y + x + 1.
Canvas fourByThree() {
    Canvas c;
    c.loadPicture(imageFromPixels(4, 3, makePixels(4, 3, [](int x, int y) {
                                      return static_cast<Color>(0x010000 * y + x + 1);
                                  })));
    return c;
}

TEST(Canvas, ReadsMinusOneOutsideThePicture) {
    const Canvas c = fourByThree();
    EXPECT_EQ(c.readPixel(3, 2), 0x020004);  // bottom-right pixel
    EXPECT_EQ(c.readPixel(0, 0), 0x000001);
    for (auto [x, y] : {std::pair{4, 0}, {0, 3}, {-1, 0}, {0, -1}, {4, 3}, {32767, 0}})
        EXPECT_EQ(c.readPixel(x, y), -1) << x << "," << y;
}

TEST(Canvas, SetOutsideThePictureChangesNothing) {
    Canvas c = fourByThree();
    const auto before = c.pixels();
    for (auto [x, y] : {std::pair{-1, 0}, {0, 3}, {4, 1}, {0, -1}}) c.setPixel(x, y, 0x123456);
    c.setPixelAt(-0.5f, 1.0f, 0x123456);
    c.setPixelAt(1.0f, 3.0f, 0x123456);
    c.setPixelAt(std::nanf(""), 1.0f, 0x123456);
    EXPECT_EQ(c.pixels(), before);
}

// Fractions map to the pixel that contains them; a double is first made
// single precision, as handed to the canvas.
TEST(Canvas, FractionalCoordinatesTakeTheFloor) {
    Canvas c = fourByThree();
    EXPECT_EQ(c.readPixelAt(2.5f, 0.0f), c.readPixel(2, 0));
    EXPECT_EQ(c.readPixelAt(3.99f, 2.99f), c.readPixel(3, 2));
    EXPECT_EQ(c.readPixelAt(-0.5f, 0.0f), -1);
    EXPECT_EQ(c.readPixelAt(0.0f, -0.01f), -1);
    EXPECT_EQ(c.readPixelAt(4.0f, 0.0f), -1);
    const double nearlyTwo = 1.999999999;  // becomes 2.0f
    EXPECT_EQ(c.readPixelAt(static_cast<float>(nearlyTwo), 0.0f), c.readPixel(2, 0));
    c.setPixelAt(1.75f, 1.25f, 0x00ABCD);
    EXPECT_EQ(c.readPixel(1, 1), 0x00ABCD);
}

TEST(Canvas, PaintsTheLowTwentyFourBitsOfOutOfRangeNumbers) {
    Canvas c = fourByThree();
    const struct {
        std::int32_t number;
        Color painted;
    } cases[] = {{-1, 0xFFFFFF}, {16800000, 0x005900},  {16777216, 0},        {-16777216, 0},
                 {INT32_MIN, 0}, {INT32_MAX, 0xFFFFFF}, {16777215, 0xFFFFFF}, {0x123456, 0x123456}};
    for (const auto& k : cases) {
        c.setPixel(0, 0, k.number);
        EXPECT_EQ(c.readPixel(0, 0), k.painted) << k.number;
        c.setPixelAt(1.5f, 0.5f, k.number);
        EXPECT_EQ(c.readPixel(1, 0), k.painted) << k.number;
    }
}

TEST(Canvas, ClearGoesBackToTheLoadedPictureNotToBlank) {
    Canvas c = fourByThree();
    const auto loaded = c.pixels();
    for (int i = 0; i < 3; ++i) c.setPixel(i, i, 0x777777);  // several "effects"
    c.clear();
    EXPECT_EQ(c.pixels(), loaded);
    c.setPixel(0, 0, 5);
    EXPECT_EQ(c.currentImage().pixel(0, 0) & 0xFFFFFF, 0x050000u);  // current image, RGB order
}

// A decoded picture moved in becomes the current image where it lies, its
// fourth byte cleared and its colours in the canvas's order; one that
// another QImage still shares is copied and stays as it was. Both sizes:
// pixel buffers come from the large blocks from 1 MiB on.
TEST(Canvas, TakesOverADecodedPictureWithoutACopy) {
    for (const QImage::Format format : {QImage::Format_RGBX8888, QImage::Format_RGB32})
        for (const auto& size : {std::pair{5, 3}, {700, 500}}) {
            const int w = size.first, h = size.second;
            SCOPED_TRACE(testing::Message() << format << " " << w << "x" << h);
            const auto colour = [](int x, int y) {
                return packColor(x % 256, y % 256, (x * 7 + y) % 256);
            };
            const auto decoded = [&] {
                QImage picture = newPicture(w, h, format);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y) % 256));
                return picture;
            };
            const std::vector<Color> expected = makePixels(w, h, colour);

            QImage picture = decoded();
            const void* where = picture.constBits();
            Canvas c;
            ASSERT_TRUE(c.loadPicture(std::move(picture)));
            EXPECT_EQ(static_cast<const void*>(c.pixels().data()), where);
            EXPECT_EQ(c.pixels(), expected);
            c.setPixel(0, 0, 0x123456);
            ASSERT_TRUE(c.clear());  // the background picture is a copy of its own
            EXPECT_EQ(c.pixels(), expected);

            const QImage shared = decoded();
            Canvas d;
            ASSERT_TRUE(d.loadPicture(shared));
            EXPECT_NE(static_cast<const void*>(d.pixels().data()),
                      static_cast<const void*>(shared.constBits()));
            EXPECT_EQ(d.pixels(), expected);
            EXPECT_EQ(shared.pixel(w - 1, h - 1),
                      qRgb((w - 1) % 256, (h - 1) % 256, ((w - 1) * 7 + h - 1) % 256));
        }
}

// With a source the canvas holds one picture, and asks for the background
// picture once, when Clear first needs it. A source that fails, or gives
// a picture of another size, leaves the current image as it was, with the
// reason, and is asked again the next time.
TEST(Canvas, MakesTheBackgroundPictureOnlyWhenNeeded) {
    const std::vector<Color> loaded =
        makePixels(4, 3, [](int x, int y) { return static_cast<Color>(0x010000 * y + x + 1); });
    const auto held = [](int w, int h, const std::vector<Color>& pixels) {
        return HeldPicture{w, h, PixelBuffer(pixels.begin(), pixels.end())};
    };
    enum class Give { Nothing, OtherSize, Picture };
    Give give = Give::Nothing;
    int asked = 0;
    Canvas c;
    ASSERT_TRUE(c.loadPicture(held(4, 3, loaded), [&](HeldPicture& into, CanvasProblem& why) {
        ++asked;
        switch (give) {
            case Give::Nothing:
                why = {QStringLiteral("nessuno"), QStringLiteral("none held")};
                return false;
            case Give::OtherSize:
                into = held(3, 4, loaded);
                return true;
            case Give::Picture:
                into = held(4, 3, loaded);
                return true;
        }
        return false;
    }));
    EXPECT_FALSE(c.hasBackground());
    EXPECT_EQ(c.pixels(), loaded);
    c.setPixel(1, 1, 0x777777);
    const std::vector<Color> painted = c.pixels();

    const struct {
        Give give;
        const char* reason;
    } failures[] = {{Give::Nothing, "none held"},
                    {Give::OtherSize,
                     "the input no longer gives the picture that was opened (3 "
                     "x 4 pixels instead of 4 x 3)"}};
    for (const auto& k : failures) {
        give = k.give;
        CanvasProblem why;
        EXPECT_FALSE(c.clear(&why));
        EXPECT_EQ(why.english.toStdString(), k.reason);
        EXPECT_FALSE(why.italian.isEmpty());
        EXPECT_FALSE(c.hasBackground());
        EXPECT_EQ(c.pixels(), painted);
    }
    give = Give::Picture;
    EXPECT_TRUE(c.clear());
    EXPECT_TRUE(c.hasBackground());
    EXPECT_EQ(c.pixels(), loaded);
    c.setPixel(0, 0, 5);
    EXPECT_TRUE(c.clear());
    EXPECT_EQ(c.pixels(), loaded);
    EXPECT_EQ(asked, 3);
}

TEST(Canvas, LoadingNothingKeepsThePicture) {
    Canvas c = fourByThree();
    const auto before = c.pixels();
    EXPECT_FALSE(c.loadPicture(QImage()));
    EXPECT_EQ(c.width(), 4);
    EXPECT_EQ(c.pixels(), before);
}

TEST(Canvas, MeasuresThePicturePlusItsBorder) {
    const Canvas c = fourByThree();
    EXPECT_EQ(c.controlWidth(), 8);
    EXPECT_EQ(c.controlHeight(), 7);
}

// The canvas keeps its own size when the stored picture size is lowered
// (the even-size step of the double photos).
TEST(Canvas, BoundsAreTheCanvasOwnSize) {
    test::TestProgram t;
    t.loadPixels(3, 3, makePixels(3, 3, [](int x, int y) { return x + 10 * y + 1; }));
    t.p().m.ImgWidth = 2;
    t.p().m.ImgHeight = 2;
    EXPECT_EQ(t.p().canvas.readPixel(2, 2), 23);
}

TEST(RoundHalfEven, RoundsHalvesToEven) {
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},         {-0.5, 0},
                 {-1.5, -2}, {2.4999, 2}, {1e12, INT32_MAX}};
    for (const auto& k : cases) EXPECT_EQ(roundHalfEven(k.in), k.out) << k.in;
}

}  // namespace
}  // namespace zolvik
