#include <gtest/gtest.h>

#include <cmath>

#include "platform/Canvas.h"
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
