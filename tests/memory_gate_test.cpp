#include "batch/MemoryGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace zolvik::batch {
namespace {

using namespace std::chrono_literals;

// A second picture waits while the first holds the budget, and goes on as
// soon as the first is done; pictures that fit together do not wait.
TEST(MemoryGate, HoldsBackWhatDoesNotFitUntilRoomIsMade) {
    MemoryGate gate(100);
    std::optional<MemoryGate::Pass> first(std::in_place, gate, 60);
    {
        MemoryGate::Pass fits(gate, 40);  // 60 + 40 fit: no wait
    }
    std::atomic<bool> secondIn = false;
    std::thread second([&] {
        MemoryGate::Pass pass(gate, 60);
        secondIn = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(secondIn) << "60 + 60 bytes went past a budget of 100";
    first.reset();
    second.join();
    EXPECT_TRUE(secondIn);
}

// Alone, a picture larger than the budget is let in: whether it fits at
// all is for the decoder's own check to say, not for the gate to hang on.
TEST(MemoryGate, LetsInAnyPictureWhenNothingElseRuns) {
    MemoryGate gate(100);
    { MemoryGate::Pass big(gate, 1000); }
    MemoryGate::Pass again(gate, 1000);
    SUCCEED();
}

}  // namespace
}  // namespace zolvik::batch
