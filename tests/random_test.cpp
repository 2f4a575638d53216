/*
 * Checks the random source against fixed draws and against itself, and the system clock against
 * the length of a day. The draws follow from a 64-bit state alone, so a test starts from a known
 * state and compares the numbers drawn or the state reached.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"

namespace zolvik {
namespace {

// Expected draws worked out separately from the splitmix formula (state
// += 0x9E3779B97F4A7C15, three mixing lines, top 53 bits times 2^-53).
TEST(RandomSource, DrawsFollowTheFormulaFromStateZero) {
    RandomSource r;
    EXPECT_EQ(r.next(), 0.8833108082136426);
    EXPECT_EQ(r.next(), 0.43152799704850997);
    EXPECT_EQ(r.next(), 0.026433771592597743);
    RandomSource seeded(42);
    EXPECT_EQ(seeded.next(), 0.7415648787718233);
}

TEST(RandomSource, ReseedMixesTheTimeBitsIntoTheState) {
    RandomSource r;
    r.reseed(43200.5);
    EXPECT_EQ(r.state(), 0xac65f67ee4fc2fd4ULL);
    EXPECT_EQ(r.next(), 0.013280652336574272);
}

TEST(RandomSource, ReseedingTwiceWithOneTimeDoesNotRepeat) {
    RandomSource r;
    r.reseed(1234.567);
    const double first[3] = {r.next(), r.next(), r.next()};
    r.reseed(1234.567);
    const double second[3] = {r.next(), r.next(), r.next()};
    // All nine pairs are compared, so a sequence that repeats one or two draws later is caught as
    // well.
    for (double a : first)
        for (double b : second) EXPECT_NE(a, b);
}

TEST(RandomSource, DrawsStayInTheUnitInterval) {
    // Adding the increment to all ones wraps modulo 2^64 and gives 0x9E3779B97F4A7C14, one less
    // than the increment itself.
    RandomSource r(0xFFFFFFFFFFFFFFFFULL);
    for (int i = 0; i < 10000; ++i) {
        const double d = r.next();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST(RandomSource, DrawsAheadAndSkippingMatchDrawingInTurn) {
    for (std::uint64_t state : {std::uint64_t{0}, std::uint64_t{42}, ~std::uint64_t{0}}) {
        RandomSource r(state);
        const RandomSource start = r;
        // The source start is const, so ahead(n) cannot draw from it; n counts from 1, which makes
        // ahead(1) the first draw.
        for (std::uint64_t n = 1; n <= 1000; ++n) ASSERT_EQ(start.ahead(n), r.next()) << n;
        RandomSource skipped = start;
        skipped.skip(1000);
        EXPECT_EQ(skipped.state(), r.state());
    }
}

TEST(Clock, SystemClockReadsSecondsSinceMidnight) {
    const double t = SystemClock().secondsSinceMidnight();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 86400.0);
}

}  // namespace
}  // namespace zolvik
