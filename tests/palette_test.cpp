#include <gtest/gtest.h>

#include "support/TestProgram.h"

namespace zolvik {
namespace {

// The palette opens at the top right of the screen: its left edge 3250 twips
// left of the screen's right edge, whatever the screen size.
TEST(Palette, OpensAtTheTopRightOfTheScreen) {
    for (double screenWidth : {1920 * 15.0, 1024 * 15.0}) {
        test::TestProgram t;
        t.ui.screenW = screenWidth;
        t.p().roster.refer(FormId::Form10);
        const TwipsRect r = t.ui.geometry(FormId::Form10);
        EXPECT_EQ(r.left, screenWidth - 3250);
        EXPECT_EQ(r.top, 0);
        EXPECT_GT(r.width, 0);
    }
}

}  // namespace
}  // namespace zolvik
