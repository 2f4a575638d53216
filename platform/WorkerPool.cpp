#include "platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zolvik {

namespace {

// A short wait for a loop or a part that is about to come: waking a thread
// that sleeps takes tens of microseconds here, about as long as a part.
void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
constexpr int kSpins = 256;  // pauses, some 20 us in all

}  // namespace

struct WorkerPool::State {
    // The loops: the parts of the current loop are handed out one by one,
    // to the caller and to whichever threads are awake, so that a loop never
    // waits for a thread that is slow to wake up (on a busy machine); a
    // thread that finds nothing left waits a little for the next loop (the
    // loops of a block of rows come in quick succession), then sleeps.
    std::mutex loopMutex;  // one loop at a time
    std::mutex mutex;
    std::condition_variable wake;   // a new loop, or the end
    std::condition_variable ended;  // the current loop's last part ended
    std::vector<std::thread> threads;
    const std::function<void(std::size_t)>* part = nullptr;  // of the current loop
    std::size_t parts = 0, nextPart = 0;
    std::atomic<std::size_t> partsEnded{0};
    std::atomic<std::uint64_t> loops{0};  // loops started
    std::size_t sleeping = 0;             // threads waiting on `wake`
    bool callerSleeping = false;          // the caller waits on `ended`
    bool stopping = false;

    // The background tasks: queued, then run one by one in order. After a
    // failure the ones queued are dropped until it has been reported.
    std::thread background;
    std::condition_variable taskChanged;
    std::deque<std::function<void()>> tasks;  // the first is running, or next
    std::exception_ptr taskFailure;

    // Runs parts of the current loop while there are any; `lock` holds
    // `mutex`.
    void runParts(std::unique_lock<std::mutex>& lock) {
        while (part && nextPart < parts) {
            const std::size_t i = nextPart++;
            const std::function<void(std::size_t)>& run = *part;
            lock.unlock();
            run(i);  // catches what the body throws
            lock.lock();
            if (partsEnded.fetch_add(1) + 1 == parts && callerSleeping) ended.notify_all();
        }
    }

    void helper(std::uint64_t seen) {
        for (;;) {
            for (int i = 0; i < kSpins && loops.load() == seen; ++i) pause();
            std::unique_lock lock(mutex);
            ++sleeping;
            wake.wait(lock, [&] { return loops.load() != seen || stopping; });
            --sleeping;
            if (stopping) return;
            seen = loops.load();
            runParts(lock);
        }
    }

    void backgroundLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            taskChanged.wait(lock, [&] { return !tasks.empty() || stopping; });
            if (tasks.empty()) return;  // stopping, nothing left
            std::function<void()>& task = tasks.front();
            lock.unlock();
            std::exception_ptr failure;
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            tasks.pop_front();
            if (failure) {
                taskFailure = failure;
                tasks.clear();
            }
            taskChanged.notify_all();
        }
    }

    // Waits until at most `pending` tasks are queued or running; returns
    // the failure not yet reported, if any.
    std::exception_ptr waitTasks(std::size_t pending) {
        std::unique_lock lock(mutex);
        taskChanged.wait(lock, [&] { return tasks.size() <= pending; });
        return std::exchange(taskFailure, nullptr);
    }
};

WorkerPool::WorkerPool() : state_(std::make_unique<State>()) {}

WorkerPool::~WorkerPool() {
    State& s = *state_;
    s.waitTasks(0);
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    s.taskChanged.notify_all();
    for (std::thread& t : s.threads) t.join();
    if (s.background.joinable()) s.background.join();
}

namespace {

// Threads a loop runs on at most, the caller's included.
std::size_t maxParts() {
    // Asked once: the answer is read from a file of the system every time.
    static const std::size_t hw = std::max(1u, std::thread::hardware_concurrency());
    return std::min<std::size_t>(hw, 8);
}

}  // namespace

void WorkerPool::startThreads() {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    try {
        while (s.threads.size() + 1 < maxParts())
            s.threads.emplace_back(&State::helper, &s, s.loops.load());
        if (!s.background.joinable()) s.background = std::thread(&State::backgroundLoop, &s);
    } catch (const std::system_error&) {
        // Fewer threads: the loops and tasks make do with those there are.
    }
}

void WorkerPool::parallelFor(std::size_t n, std::size_t grain,
                             const std::function<void(std::size_t, std::size_t)>& body) {
    if (n == 0) return;
    const std::size_t parts =
        std::clamp<std::size_t>(n / std::max<std::size_t>(grain, 1), 1, maxParts());
    if (parts == 1) {
        body(0, n);
        return;
    }
    State& s = *state_;
    const std::lock_guard loopLock(s.loopMutex);
    std::vector<std::exception_ptr> errors(parts);
    const std::function<void(std::size_t)> runPart = [&](std::size_t i) {
        try {
            body(n * i / parts, n * (i + 1) / parts);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    bool wakeThreads;
    {
        std::unique_lock lock(s.mutex);
        try {
            while (s.threads.size() < parts - 1)
                s.threads.emplace_back(&State::helper, &s, s.loops.load());
        } catch (const std::system_error&) {
            // No more threads to be had: the others and the caller do the rest.
        }
        s.part = &runPart;
        s.parts = parts;
        s.nextPart = 0;
        s.partsEnded = 0;
        ++s.loops;
        wakeThreads = s.sleeping > 0;
    }
    if (wakeThreads) s.wake.notify_all();
    {
        std::unique_lock lock(s.mutex);
        s.runParts(lock);
        // The parts other threads took: a short wait first, then sleep.
        lock.unlock();
        for (int i = 0; i < kSpins && s.partsEnded.load() < parts; ++i) pause();
        lock.lock();
        s.callerSleeping = true;
        s.ended.wait(lock, [&] { return s.partsEnded.load() == parts; });
        s.callerSleeping = false;
        s.part = nullptr;
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

void WorkerPool::start(std::function<void()> task) {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.taskFailure) std::rethrow_exception(std::exchange(s.taskFailure, nullptr));
        if (!s.background.joinable()) {
            try {
                s.background = std::thread(&State::backgroundLoop, &s);
            } catch (const std::system_error&) {
                // No thread to be had: the task runs here.
            }
        }
        if (s.background.joinable()) {
            s.tasks.push_back(std::move(task));
            s.taskChanged.notify_all();
            return;
        }
    }
    task();
}

void WorkerPool::wait(std::size_t pending) {
    if (std::exception_ptr failure = state_->waitTasks(pending)) std::rethrow_exception(failure);
}

}  // namespace zolvik
