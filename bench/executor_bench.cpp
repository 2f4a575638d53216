// The executor's own costs (platform/Executor.h), on work cut as the
// effects cut theirs: loops of eight short parts one after another, with
// and without work of the calling thread between them (the block loops of
// the dump effects, where the workers' short spin before sleeping is meant
// to pay), a queued task waited for at once, and an ordered pipeline of
// small items.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/Executor.h"

namespace zolvik::bench {
namespace {

// About `steps` nanoseconds of work that the compiler cannot drop.
void busy(std::int64_t steps) {
    std::uint64_t x = 1;
    for (std::int64_t i = 0; i < steps; ++i) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        benchmark::DoNotOptimize(x);
    }
}

// range(0): steps of each of the 8 parts; range(1): steps of the calling
// thread alone between two loops.
void BM_ExecutorLoops(benchmark::State& state) {
    const std::int64_t part = state.range(0), gap = state.range(1);
    for (auto _ : state) {
        busy(gap);
        parallelFor(8, 1, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i) busy(part);
        });
    }
}
BENCHMARK(BM_ExecutorLoops)
    ->ArgNames({"part", "gap"})
    ->Args({0, 0})
    ->Args({20000, 0})
    ->Args({20000, 20000})
    ->Args({20000, 200000})
    ->UseRealTime();

// A task queued and waited for at once, range(0) steps long.
void BM_ExecutorQueuedTask(benchmark::State& state) {
    const std::int64_t steps = state.range(0);
    TaskQueue queue;
    for (auto _ : state) {
        queue.post([steps] { busy(steps); });
        queue.wait();
    }
}
BENCHMARK(BM_ExecutorQueuedTask)->Arg(0)->Arg(20000)->UseRealTime();

// 64 items of range(0) steps produced on 8 lanes and consumed in order.
void BM_ExecutorPipeline(benchmark::State& state) {
    const std::int64_t steps = state.range(0);
    for (auto _ : state) {
        OrderedPipeline pipeline(64, 12, 8,
                                 [steps](std::size_t, std::size_t, std::size_t) { busy(steps); });
        for (std::size_t i = 0; i < 64; ++i) {
            pipeline.waitReady(i);
            pipeline.release(i);
        }
    }
}
BENCHMARK(BM_ExecutorPipeline)->Arg(20000)->Arg(200000)->UseRealTime();

}  // namespace
}  // namespace zolvik::bench
