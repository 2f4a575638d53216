#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Executor.h"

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
}

// Loop after loop (the block loops of a dump effect): every item once, no
// part below the grain, and part 0 always on the caller, before any other
// part the caller runs (a body may make part 0 the one that feeds the
// others).
TEST(ParallelFor, LoopAfterLoopPartsCoverEveryItemAndPartZeroIsTheCallers) {
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 20; ++round) {
        for (const std::size_t n : {0u, 1u, 7u, 8u, 9u, 64u, 1001u}) {
            for (const std::size_t grain : {1u, 5u, 1000u}) {
                SCOPED_TRACE(testing::Message() << round << ": " << n << " by " << grain);
                std::vector<std::atomic<int>> visits(n);
                std::atomic<bool> callerRanAnother{false};
                std::atomic<bool> partZeroFirst{true};
                parallelFor(n, grain, [&](std::size_t begin, std::size_t end) {
                    if (end - begin < grain && n >= grain) ADD_FAILURE() << "part below grain";
                    if (std::this_thread::get_id() == caller) {
                        if (begin == 0 && callerRanAnother) partZeroFirst = false;
                        if (begin != 0) callerRanAnother = true;
                    } else if (begin == 0) {
                        partZeroFirst = false;
                    }
                    for (std::size_t i = begin; i < end; ++i) ++visits[i];
                });
                EXPECT_TRUE(partZeroFirst);
                for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(visits[i].load(), 1) << i;
            }
        }
    }
}

// A part's exception reaches the caller once every part has ended, and the
// threads go on serving later calls, split the same way.
TEST(ParallelFor, RethrowsAfterAllPartsAndKeepsWorking) {
    std::atomic<int> ended{0};
    std::atomic<int> parts{0};
    EXPECT_THROW(parallelFor(800, 1,
                             [&](std::size_t b, std::size_t) {
                                 ++parts;
                                 if (b == 0) throw std::runtime_error("part");
                                 std::this_thread::yield();
                                 ++ended;
                             }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), parts.load() - 1);
    EXPECT_EQ(static_cast<std::size_t>(parts.load()), loopThreads());
    std::atomic<std::size_t> sum{0};
    parallelFor(800, 1, [&](std::size_t b, std::size_t e) { sum += e - b; });
    EXPECT_EQ(sum.load(), 800u);
    std::atomic<int> again{0};
    parallelFor(800, 1, [&](std::size_t, std::size_t) { ++again; });
    EXPECT_EQ(again.load(), parts.load());
}

// Items taken one at a time from a counter: each exactly once, and a
// failing item stops the others and reaches the caller.
TEST(ParallelFor, EachItemOnceAndFailureStops) {
    for (std::size_t n : {0u, 1u, 2u, 9u, 5000u}) {
        std::vector<std::atomic<int>> once(n);
        parallelForEach(n, [&](std::size_t i) { ++once[i]; });
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(once[i].load(), 1) << n << " " << i;
    }
    // The items after the failing one take a while, so that a loop which
    // went on after the failure would run them all however the threads are
    // scheduled on a loaded machine.
    std::atomic<int> ran{0};
    EXPECT_THROW(
        parallelForEach(100000,
                        [&](std::size_t i) {
                            ++ran;
                            if (i == 10) throw std::runtime_error("item");
                            if (i > 10) std::this_thread::sleep_for(std::chrono::microseconds(100));
                        }),
        std::runtime_error);
    EXPECT_LT(ran.load(), 100000);
}

// The jobs' way: never more than asked (nor than the processors) at once,
// every item once.
TEST(RunEach, AtMostAsManyAtOnceAsAsked) {
    for (const std::size_t atOnce : {std::size_t{1}, std::size_t{3}, executorThreads() + 5}) {
        SCOPED_TRACE(atOnce);
        std::atomic<int> running{0}, most{0};
        std::vector<std::atomic<int>> once(200);
        runEach(once.size(), atOnce, [&](std::size_t i) {
            const int now = ++running;
            for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++once[i];
            --running;
        });
        EXPECT_LE(static_cast<std::size_t>(most.load()), std::min(atOnce, executorThreads()));
        EXPECT_GE(most.load(), 1);
        for (std::size_t i = 0; i < once.size(); ++i) ASSERT_EQ(once[i].load(), 1) << i;
    }
}

// An item waiting for the system (BlockingWait) lets another start: with
// two at a time and both first items waiting until a third has started,
// the run only ends because the waits made room. Outside the waits the
// limit holds as before, and a wait outside runEach changes nothing.
TEST(RunEach, AnItemWaitingForTheSystemLetsAnotherRun) {
    if (executorThreads() < 3) GTEST_SKIP() << "needs three threads";
    { const BlockingWait nothing; }
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t started = 0;
    bool madeRoom = true;
    std::atomic<int> computing{0}, most{0};
    runEach(40, 2, [&](std::size_t i) {
        {
            const std::lock_guard lock(mutex);
            ++started;
        }
        changed.notify_all();
        if (i < 2) {
            const BlockingWait waiting;
            std::unique_lock lock(mutex);
            if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return started >= 3; }))
                madeRoom = false;
            return;
        }
        const int now = ++computing;
        for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        --computing;
    });
    EXPECT_TRUE(madeRoom);
    EXPECT_EQ(started, 40u);
    // Two waiting made room for two more at most.
    EXPECT_LE(most.load(), 4);
}

// Holds every worker of the executor in a task until released, so that what
// runs meanwhile has only the threads that wait for it.
class AllWorkersBusy {
  public:
    AllWorkersBusy() {
        const std::size_t workers = executorThreads() - 1;
        for (std::size_t w = 0; w < workers; ++w)
            tasks_.push_back(std::make_unique<Task>([this] {
                std::unique_lock lock(mutex_);
                ++holding_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            }));
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holding_ == workers; });
    }
    ~AllWorkersBusy() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        tasks_.clear();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t holding_ = 0;
    bool released_ = false;
    std::vector<std::unique_ptr<Task>> tasks_;
};

// With every worker taken (zolvik-batch's jobs filling them), loops,
// pipelines, tasks and queues still finish on the thread that waits for
// them: nothing waits for a free worker.
TEST(Executor, EverythingFinishesWithEveryWorkerBusy) {
    const AllWorkersBusy busy;
    const std::thread::id caller = std::this_thread::get_id();

    std::atomic<int> items{0};
    parallelFor(1000, 1, [&](std::size_t b, std::size_t e) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        items += static_cast<int>(e - b);
    });
    EXPECT_EQ(items.load(), 1000);

    std::vector<std::size_t> produced(40);
    OrderedPipeline pipeline(
        produced.size(), 3, 2,
        [&](std::size_t item, std::size_t, std::size_t) { produced[item] = item * item; });
    for (std::size_t i = 0; i < produced.size(); ++i) {
        pipeline.waitReady(i);
        EXPECT_EQ(produced[i], i * i);
        pipeline.release(i);
    }

    bool ran = false;
    Task task([&] { ran = true; });
    task.wait();
    EXPECT_TRUE(ran);

    std::vector<int> order;
    TaskQueue queue;
    for (int i = 0; i < 5; ++i) queue.post([&order, i] { order.push_back(i); });
    queue.wait();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A task's failure comes out of wait(), once; a task nobody waited for
// still ends before its owner does.
TEST(Task, WaitGivesTheFailureAndTheDestructorWaits) {
    Task failing([] { throw std::runtime_error("task"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    EXPECT_NO_THROW(failing.wait());

    std::atomic<int> done{0};
    for (int i = 0; i < 50; ++i) {
        const Task t([&done] {
            std::this_thread::yield();
            ++done;
        });
    }
    EXPECT_EQ(done.load(), 50);
}

TEST(TaskQueue, TasksRunOneAfterAnotherAndReportTheirFailure) {
    TaskQueue queue;
    // Without a lock: the tasks must not overlap (the thread sanitizer
    // build would see it), and each sees the ones before it done.
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) {
        queue.post([&order, i] { order.push_back(i); });
        if (i % 10 == 9) queue.wait(2);  // at most two still to run
    }
    queue.wait();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);

    // A failure drops the tasks queued after it and is reported once, by
    // the next post or wait, whichever comes first.
    for (int round = 0; round < 20; ++round) {
        bool ran = false, threw = false;
        queue.post([] { throw std::runtime_error("task"); });
        try {
            queue.post([&ran] { ran = true; });
            queue.wait();
        } catch (const std::runtime_error&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        EXPECT_NO_THROW(queue.wait());
        EXPECT_FALSE(ran);
    }
    // Then the queue runs tasks again.
    bool ran = false;
    queue.post([&ran] { ran = true; });
    queue.wait();
    EXPECT_TRUE(ran);
}

TEST(TaskQueue, TasksUseTheLoops) {
    // The way readDumpRows uses it: queued tasks run loops on the same
    // threads while the caller goes on.
    TaskQueue queue;
    std::vector<long> sums(10, 0);
    for (std::size_t t = 0; t < sums.size(); ++t)
        queue.post([&sums, t] {
            std::vector<long> part(1000, 0);
            parallelFor(1000, 10, [&](std::size_t b, std::size_t e) {
                for (std::size_t i = b; i < e; ++i) part[i] = static_cast<long>(i * t);
            });
            for (long v : part) sums[t] += v;
        });
    queue.wait();
    for (std::size_t t = 0; t < sums.size(); ++t)
        EXPECT_EQ(sums[t], static_cast<long>(t) * 999 * 1000 / 2);
}

// Items come out in order, each in its slot; no slot is produced into
// before the consumer released the item it held, no lane is used by two
// items at once, and what producing an item threw comes out when it is
// waited for. Stopping with items left waits for those being produced.
TEST(OrderedPipeline, ItemsInOrderSlotsAndLanesNeverShared) {
    constexpr std::size_t kItems = 500, kRing = 6, kLanes = 4;
    std::vector<std::size_t> slots(kRing);
    std::atomic<std::size_t> released{0};
    std::vector<std::atomic<bool>> laneBusy(kLanes);
    std::atomic<bool> fault{false};
    OrderedPipeline pipeline(
        kItems, kRing, kLanes, [&](std::size_t item, std::size_t slot, std::size_t lane) {
            if (slot != item % kRing || lane >= kLanes || item >= released.load() + kRing ||
                laneBusy[lane].exchange(true))
                fault = true;
            if (item % 7 == 0) std::this_thread::yield();
            slots[slot] = item + 1000;
            if (lane < kLanes) laneBusy[lane] = false;
            if (item == kItems - 1) throw std::runtime_error("last item");
        });
    for (std::size_t i = 0; i + 1 < kItems; ++i) {
        const std::size_t slot = pipeline.waitReady(i);
        ASSERT_EQ(slot, i % kRing);
        ASSERT_EQ(slots[slot], i + 1000);
        released = i + 1;
        pipeline.release(i);
    }
    EXPECT_THROW(pipeline.waitReady(kItems - 1), std::runtime_error);
    EXPECT_FALSE(fault.load());

    std::atomic<int> started{0}, ended{0};
    {
        OrderedPipeline partly(1000, 4, 4, [&](std::size_t, std::size_t, std::size_t) {
            ++started;
            std::this_thread::yield();
            ++ended;
        });
        partly.waitReady(0);
        partly.stop();
        EXPECT_EQ(started.load(), ended.load());
    }
    EXPECT_LE(started.load(), 4);
}

}  // namespace
}  // namespace zolvik
