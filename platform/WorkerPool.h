#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace zolvik {

// Threads kept for a series of parallel loops and background tasks, for
// work cut into many small steps (a block of rows at a time, a few tens of
// microseconds): between loops its threads wait a little by spinning
// instead of sleeping as parallelFor's workers do, since waking a sleeping
// thread costs as much as such a step. The threads start when first needed
// and end with the pool.
class WorkerPool {
  public:
    WorkerPool();
    ~WorkerPool();  // waits for the background tasks
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // As parallelFor (platform/Parallel.h): body(begin, end) over
    // consecutive parts of [0, n) of at least `grain` items, the calling
    // thread taking the first part; returns when all are done and rethrows
    // an exception thrown by a part. One loop runs at a time: a second
    // caller waits for the first.
    void parallelFor(std::size_t n, std::size_t grain,
                     const std::function<void(std::size_t begin, std::size_t end)>& body);

    // Starts the threads now, rather than when the first loop or task needs
    // them (starting one takes about as long as a small loop).
    void startThreads();

    // Queues `task` for the pool's background thread, which runs the
    // queued tasks one at a time in the order given. When one throws, the
    // tasks queued after it are dropped, and what it threw comes out of the
    // next start() or wait() (which then queues nothing).
    void start(std::function<void()> task);
    // Waits until at most `pending` tasks are queued or running (none: all
    // have ended); rethrows a failure not yet reported.
    void wait(std::size_t pending = 0);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zolvik
