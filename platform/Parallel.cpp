#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zolvik {

namespace {

// One call of parallelFor: its parts are handed out in order to whoever asks
// first, the calling thread included.
struct Job {
    Job(const std::function<void(std::size_t, std::size_t)>& b, std::size_t count,
        std::size_t partCount)
        : body(&b), n(count), parts(partCount), errors(partCount) {}

    const std::function<void(std::size_t, std::size_t)>* body;
    std::size_t n;
    std::size_t parts;
    std::size_t next = 0;  // the next part to hand out
    std::size_t done = 0;  // parts that have ended
    std::vector<std::exception_ptr> errors;

    void runPart(std::size_t i) {
        try {
            (*body)(n * i / parts, n * (i + 1) / parts);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
};

// Worker threads started once and kept for the life of the process, so that a
// call does not pay for starting and ending threads (a few hundred
// microseconds a call, as much as a small picture's whole copy). Several
// calls may be under way at once (the batch's jobs, a backup written beside
// an effect, a part that calls parallelFor again): every caller works on its
// own job until all its parts are handed out, and the workers help with the
// oldest job that still has parts, so no caller waits for a part nobody runs.
class Pool {
  public:
    static Pool& instance() {
        // Never destroyed: the workers may still be waiting when the process
        // ends, and nothing of theirs needs cleaning up.
        static Pool* const pool = new Pool;
        return *pool;
    }

    static std::size_t maxParts() {
        // Asked once: the answer is read from a file of the system every time.
        static const std::size_t hw = std::max(1u, std::thread::hardware_concurrency());
        return std::min<std::size_t>(hw, 8);
    }

    void run(Job& job) {
        std::unique_lock lock(mutex_);
        jobs_.push_back(&job);
        lock.unlock();
        work_.notify_all();
        lock.lock();
        while (job.next < job.parts) {
            const std::size_t i = take(job);
            lock.unlock();
            job.runPart(i);
            lock.lock();
            ++job.done;
        }
        finished_.wait(lock, [&] { return job.done == job.parts; });
    }

  private:
    Pool() {
        for (std::size_t i = 1; i < maxParts(); ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the callers do the rest
            }
        }
    }

    // Hands out the job's next part (with the lock held); a job whose parts
    // are all out leaves the queue.
    std::size_t take(Job& job) {
        const std::size_t i = job.next++;
        if (job.next == job.parts) jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
        return i;
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !jobs_.empty(); });
            Job& job = *jobs_.front();
            const std::size_t i = take(job);
            lock.unlock();
            job.runPart(i);
            lock.lock();
            // The caller may return (and its job end) as soon as the count
            // is complete: the job is not touched after this.
            if (++job.done == job.parts) finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;      // a job was queued
    std::condition_variable finished_;  // a job's last part ended
    std::deque<Job*> jobs_;             // jobs with parts not yet handed out
    std::vector<std::thread> threads_;
};

}  // namespace

void parallelFor(std::size_t n, std::size_t grain,
                 const std::function<void(std::size_t, std::size_t)>& body) {
    if (n == 0) return;
    const std::size_t parts =
        std::clamp<std::size_t>(n / std::max<std::size_t>(grain, 1), 1, Pool::maxParts());
    if (parts == 1) {
        body(0, n);
        return;
    }
    Job job(body, n, parts);
    Pool::instance().run(job);
    for (const std::exception_ptr& e : job.errors)
        if (e) std::rethrow_exception(e);
}

void parallelForEach(std::size_t count, const std::function<void(std::size_t)>& body) {
    if (count == 0) return;
    if (count == 1) {
        body(0);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const std::size_t threads = std::min(count, Pool::maxParts());
    parallelFor(threads, 1, [&](std::size_t, std::size_t) {
        try {
            for (std::size_t i; !failed.load(std::memory_order_relaxed) &&
                                (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
                body(i);
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
            throw;
        }
    });
}

}  // namespace zolvik
