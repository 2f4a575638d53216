/*
 * Runs the three mirror procedures on a 3 x 2 picture of six distinct colours and compares the
 * complete result, so a pixel taken from the wrong place shows. The check also asks for no dump
 * file, no message and a picture marked as modified.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "effects/EffectsTable.h"
#include "pipeline/RunFrame.h"
#include "support/ParamNames.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::TestProgram;

// Colours a..f of a 3 x 2 picture.
constexpr Color a = 0x010101, b = 0x020202, c = 0x030303, d = 0x040404, e = 0x050505, f = 0x060606;

struct MirrorCase {
    const char* procedure;
    std::vector<Color> expected;
};

// Found by GoogleTest through the argument's namespace; it makes a case print as its procedure
// name.
void PrintTo(const MirrorCase& x, std::ostream* os) {
    *os << x.procedure;
}

class MirrorTest : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorTest, ThreeByTwo) {
    TestProgram t;
    t.loadPixels(3, 2, {a, b, c, d, e, f});
    runProcedure(t.p(), GetParam().procedure);
    EXPECT_EQ(t.pixels(), GetParam().expected);
    EXPECT_FALSE(QFile::exists(t.p().dumpFile()));
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(t.p().m.Modified, 1);
}

// Specchio_Click reverses each row, CapovSpec swaps the rows, and Capov_Click does both.
INSTANTIATE_TEST_SUITE_P(Mirrors, MirrorTest,
                         ::testing::Values(MirrorCase{"Specchio_Click", {c, b, a, f, e, d}},
                                           MirrorCase{"CapovSpec", {d, e, f, a, b, c}},
                                           MirrorCase{"Capov_Click", {f, e, d, c, b, a}}),
                         test::PrintedName());

}  // namespace
}  // namespace zolvik
