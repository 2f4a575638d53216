#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/WorkerPool.h"

namespace zolvik {
namespace {

TEST(WorkerPool, LoopsCoverEveryItemOnceLoopAfterLoop) {
    // One pool for all: its threads are started by the first loops that
    // need them and serve the later ones, whatever their number of parts.
    WorkerPool pool;
    for (int round = 0; round < 20; ++round) {
        for (const std::size_t n : {0u, 1u, 7u, 64u, 1001u}) {
            for (const std::size_t grain : {1u, 5u, 1000u}) {
                SCOPED_TRACE(testing::Message() << round << ": " << n << " by " << grain);
                std::vector<std::atomic<int>> visits(n);
                pool.parallelFor(n, grain, [&](std::size_t begin, std::size_t end) {
                    EXPECT_LE(begin, end);
                    if (end - begin < grain && n >= grain) ADD_FAILURE() << "part below grain";
                    for (std::size_t i = begin; i < end; ++i) ++visits[i];
                });
                for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(visits[i].load(), 1) << i;
            }
        }
    }
}

TEST(WorkerPool, LoopRethrowsAfterEveryPartHasEnded) {
    WorkerPool pool;
    std::atomic<int> ended{0};
    EXPECT_THROW(pool.parallelFor(8, 1,
                                  [&](std::size_t begin, std::size_t) {
                                      if (begin == 3) throw std::runtime_error("part 3");
                                      ++ended;
                                  }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 7);
    // The pool is still usable.
    std::atomic<int> items{0};
    pool.parallelFor(100, 1, [&](std::size_t begin, std::size_t end) {
        items += static_cast<int>(end - begin);
    });
    EXPECT_EQ(items.load(), 100);
}

TEST(WorkerPool, BackgroundTasksRunOneAfterAnotherAndReportTheirFailure) {
    WorkerPool pool;
    // Without a lock: the tasks must not overlap (the thread sanitizer
    // build would see it), and each sees the ones before it done.
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) {
        pool.start([&order, i] { order.push_back(i); });
        if (i % 10 == 9) pool.wait(2);  // at most two still to run
    }
    pool.wait();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);

    // A failure drops the tasks queued after it and is reported once, by
    // the next start or wait, whichever comes first.
    for (int round = 0; round < 20; ++round) {
        bool ran = false, threw = false;
        pool.start([] { throw std::runtime_error("task"); });
        try {
            pool.start([&ran] { ran = true; });
            pool.wait();
        } catch (const std::runtime_error&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        EXPECT_NO_THROW(pool.wait());
        EXPECT_FALSE(ran);
    }
    // Then the pool runs tasks again.
    bool ran = false;
    pool.start([&ran] { ran = true; });
    pool.wait();
    EXPECT_TRUE(ran);
}

TEST(WorkerPool, TaskUsesTheSamePoolsLoops) {
    // The way readDumpRows uses it: the threads started first, then the
    // background tasks run loops of the same pool while the caller goes on.
    WorkerPool pool;
    pool.startThreads();
    std::vector<long> sums(10, 0);
    for (std::size_t t = 0; t < sums.size(); ++t)
        pool.start([&pool, &sums, t] {
            std::vector<long> part(1000, 0);
            pool.parallelFor(1000, 10, [&](std::size_t b, std::size_t e) {
                for (std::size_t i = b; i < e; ++i) part[i] = static_cast<long>(i * t);
            });
            for (long v : part) sums[t] += v;
        });
    pool.wait();
    for (std::size_t t = 0; t < sums.size(); ++t)
        EXPECT_EQ(sums[t], static_cast<long>(t) * 999 * 1000 / 2);
}

}  // namespace
}  // namespace zolvik
