#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/Parallel.h"

namespace zolvik {

// The process's one set of threads for everything that runs in parallel:
// the loops of platform/Parallel.h, ordered pipelines, background tasks and
// task queues, and zolvik-batch's jobs. It is sized once, to the
// processors (the threads that call into it count as one of them), and its
// workers are started as work first needs them and kept for the life of the
// process. A worker that runs out of work waits a little by spinning before
// it sleeps, since waking a sleeping thread costs about as much as the short
// steps of work that often follow each other (a block of rows of a dump).
//
// Whoever waits for work of its own never depends on a worker being free:
// a loop's caller runs parts itself, a pipeline's consumer produces the
// item it waits for when no thread has taken it, and waiting for a task or a
// queue runs what no thread has started. So work nested in work, and calls
// from every thread at once (zolvik-batch's jobs filling every worker),
// always finish; a worker helps only while it has nothing else to do, the
// oldest work first.

// The threads work runs on, the caller's included: the processors, asked
// once.
std::size_t executorThreads();

// Threads a loop of parallelFor / parallelForEach runs on at most, the
// caller's included: more than 8 have not paid for the copies and
// conversions they serve.
std::size_t loopThreads();

// Runs body(i) for every i of [0, count), at most `atOnce` at a time
// (never more than executorThreads()), the calling thread one of them: each
// takes the next item from a shared counter until none is left. An
// exception thrown by an item stops the others from taking more and is
// rethrown here once all have stopped. zolvik-batch runs its jobs this way.
void runEach(std::size_t count, std::size_t atOnce,
             const std::function<void(std::size_t item)>& body);

// Marks a wait for the system inside an item of runEach (a file being
// synced to disk): while it lasts, that runEach may start one more item,
// so that the processors keep working; when it ends, the first item to
// end after it leaves the count where it was. Elsewhere it does nothing.
// Lives on the stack of the item's thread.
class BlockingWait {
  public:
    BlockingWait();
    ~BlockingWait();
    BlockingWait(const BlockingWait&) = delete;
    BlockingWait& operator=(const BlockingWait&) = delete;

  private:
    void* each_;
};

// A background task with a result: the work starts on a worker as soon as
// one is free; wait() returns when it has ended (running it on the waiting
// thread if no worker has taken it yet) and rethrows what it threw. The
// destructor waits too (and drops a failure nobody asked for).
class Task {
  public:
    explicit Task(std::function<void()> work);
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    void wait();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Tasks run one at a time in the order given, each on whichever thread is
// free (the waiting one included), each seeing everything the ones before
// it did. When one throws, the tasks queued after it are dropped, and what
// it threw comes out of the next post() or wait() (which then queues
// nothing). The destructor waits for every task.
class TaskQueue {
  public:
    TaskQueue();
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    void post(std::function<void()> task);
    // Waits until at most `pending` tasks are queued or running (none: all
    // have ended); rethrows a failure not yet reported.
    void wait(std::size_t pending = 0);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Items 0 .. items - 1 produced on the executor's threads into a ring of
// slots and consumed in order by one caller: item i goes into slot
// i % ringSize once item i - ringSize has been released, and is produced
// by produce(item, slot, lane), where lane < lanes is a number that no
// other item being produced at the same time has (at most `lanes` items
// are produced at once; a lane's scratch memory is its own). Items are
// taken in increasing order, so the one the consumer waits for is always
// being produced or produced next, by the consumer itself when no thread
// has taken it.
class OrderedPipeline {
  public:
    using Produce = std::function<void(std::size_t item, std::size_t slot, std::size_t lane)>;

    OrderedPipeline(std::size_t items, std::size_t ringSize, std::size_t lanes, Produce produce);
    ~OrderedPipeline();  // stop()
    OrderedPipeline(const OrderedPipeline&) = delete;
    OrderedPipeline& operator=(const OrderedPipeline&) = delete;

    // Waits for item `item` (the one after the last released) and returns
    // its slot; rethrows what producing it threw.
    std::size_t waitReady(std::size_t item);
    // The consumer is done with `item`: its slot takes the next item.
    void release(std::size_t item);
    // No more items are started; returns once those being produced have
    // ended.
    void stop();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zolvik
