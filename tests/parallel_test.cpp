#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Parallel.h"

namespace zolvik {
namespace {

// Every index of [0, n) is given to exactly one part, whatever the grain,
// also when several threads call at once and parts call again inside.
TEST(ParallelFor, EveryIndexOnceFromSeveralCallersAndNested) {
    constexpr std::size_t kOuter = 64, kInner = 1000;
    const auto visitAll = [](std::vector<std::atomic<int>>& hits) {
        parallelFor(kOuter, 1, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                parallelFor(kInner, 10, [&](std::size_t b2, std::size_t e2) {
                    for (std::size_t j = b2; j < e2; ++j) ++hits[i * kInner + j];
                });
        });
    };
    std::vector<std::vector<std::atomic<int>>> hits(4);
    for (auto& h : hits) h = std::vector<std::atomic<int>>(kOuter * kInner);
    std::vector<std::thread> callers;
    for (auto& h : hits) callers.emplace_back([&h, &visitAll] { visitAll(h); });
    for (std::thread& t : callers) t.join();
    for (const auto& h : hits)
        for (std::size_t k = 0; k < h.size(); ++k) ASSERT_EQ(h[k].load(), 1) << k;

    for (std::size_t n : {1u, 7u, 8u, 9u, 1001u}) {
        std::vector<std::atomic<int>> once(n);
        parallelFor(n, 1, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i) ++once[i];
        });
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(once[i].load(), 1) << n << " " << i;
    }
}

// A part's exception reaches the caller once every part has ended, and the
// workers go on serving later calls.
TEST(ParallelFor, RethrowsAfterAllPartsAndKeepsWorking) {
    std::atomic<int> ended{0};
    EXPECT_THROW(parallelFor(800, 1,
                             [&](std::size_t b, std::size_t) {
                                 ++ended;
                                 if (b == 0) throw std::runtime_error("part");
                             }),
                 std::runtime_error);
    const int parts = ended.load();
    EXPECT_GE(parts, 1);
    std::atomic<std::size_t> sum{0};
    parallelFor(800, 1, [&](std::size_t b, std::size_t e) { sum += e - b; });
    EXPECT_EQ(sum.load(), 800u);
    // The second call split the range the same way: as many parts ran.
    std::atomic<int> again{0};
    parallelFor(800, 1, [&](std::size_t, std::size_t) { ++again; });
    EXPECT_EQ(again.load(), parts);
}

// Items taken one at a time from a counter: each exactly once, and a
// failing item stops the others and reaches the caller.
TEST(ParallelFor, EachItemOnceAndFailureStops) {
    for (std::size_t n : {0u, 1u, 2u, 9u, 5000u}) {
        std::vector<std::atomic<int>> once(n);
        parallelForEach(n, [&](std::size_t i) { ++once[i]; });
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(once[i].load(), 1) << n << " " << i;
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(parallelForEach(100000,
                                 [&](std::size_t i) {
                                     ++ran;
                                     if (i == 10) throw std::runtime_error("item");
                                 }),
                 std::runtime_error);
    EXPECT_LT(ran.load(), 100000);
}

}  // namespace
}  // namespace zolvik
