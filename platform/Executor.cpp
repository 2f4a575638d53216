#include "platform/Executor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zolvik {

namespace {

// A short wait for work that is about to come: waking a thread that sleeps
// takes tens of microseconds here, about as long as a step of a block loop.
void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
constexpr int kSpins = 256;  // pauses, some 20 us in all

// Work the executor's threads can take a part of: a loop's parts, a task, a
// queue's next task, a pipeline's next items. Its state is guarded by the
// executor's mutex; only run() goes without it.
class Source {
  public:
    // Takes the next unit of work, if there is one.
    virtual bool take(std::size_t& unit) = 0;
    // Runs the unit taken; whatever the work throws is kept for its owner.
    virtual void run(std::size_t unit) noexcept = 0;
    // The unit has ended. This is the last the thread that ran it touches
    // of the source: its owner may end it as soon as the mutex is free.
    virtual void ended(std::size_t unit) = 0;

    bool listed = false;  // on the executor's list of work to help with

  protected:
    ~Source() = default;
};

// The executor: the mutex, the list of work on offer and the workers.
class Core {
  public:
    static Core& instance() {
        // Never destroyed: the workers may still be waiting when the
        // process ends, and nothing of theirs needs cleaning up.
        static Core* const core = new Core;
        return *core;
    }

    std::mutex mutex;

    // With `mutex` held: `s` has work to hand out; up to `units` idle
    // workers are called for it (the ones that went idle last first: they
    // are still spinning), or started while there are fewer than the
    // executor's size.
    void offer(Source& s, std::size_t units) {
        if (!s.listed) {
            listed_.push_back(&s);
            s.listed = true;
        }
        for (; units > 0 && !idle_.empty(); --units) {
            Worker& w = *idle_.back();
            idle_.pop_back();
            w.called.store(true, std::memory_order_release);
            if (w.sleeping) w.wake.notify_one();
        }
        for (; units > 0 && started_ < maxWorkers_; --units) {
            try {
                std::thread([this] { work(); }).detach();
                ++started_;
            } catch (const std::system_error&) {
                maxWorkers_ = started_;  // no more to be had: the owners do the rest
            }
        }
    }
    // The same, called for from a unit that has just ended: a worker that
    // ran it looks for more work by itself.
    void offerNext(Source& s) { offer(s, onWorker ? 0 : 1); }

    // With `mutex` held: `s` leaves the list (its owner ends it).
    void withdraw(Source& s) {
        if (!s.listed) return;
        listed_.erase(std::find(listed_.begin(), listed_.end(), &s));
        s.listed = false;
    }

    // With `lock` holding `mutex`: runs the next unit of `s` on this thread
    // if it has one.
    static bool runHere(Source& s, std::unique_lock<std::mutex>& lock) {
        std::size_t unit;
        if (!s.take(unit)) return false;
        lock.unlock();
        s.run(unit);
        lock.lock();
        s.ended(unit);
        return true;
    }

  private:
    // A worker with nothing to do waits to be called: first spinning, then
    // asleep on a condition of its own.
    struct Worker {
        std::atomic<bool> called{false};
        bool sleeping = false;
        std::condition_variable wake;
    };

    Core() : maxWorkers_(executorThreads() - 1) {}

    void work() {
        onWorker = true;
        Worker me;
        std::unique_lock lock(mutex);
        for (;;) {
            if (runListed(lock)) continue;
            me.called.store(false, std::memory_order_relaxed);
            idle_.push_back(&me);
            lock.unlock();
            for (int i = 0; i < kSpins && !me.called.load(std::memory_order_acquire); ++i) pause();
            lock.lock();
            if (!me.called.load(std::memory_order_relaxed)) {
                me.sleeping = true;
                me.wake.wait(lock, [&] { return me.called.load(std::memory_order_relaxed); });
                me.sleeping = false;
            }
        }
    }

    // Runs one unit of the oldest listed work that has one; work found
    // without units leaves the list.
    bool runListed(std::unique_lock<std::mutex>& lock) {
        while (!listed_.empty()) {
            Source& s = *listed_.front();
            if (runHere(s, lock)) return true;
            withdraw(s);
        }
        return false;
    }

    static thread_local bool onWorker;

    std::size_t maxWorkers_;
    std::size_t started_ = 0;
    std::vector<Source*> listed_;  // oldest first
    std::vector<Worker*> idle_;    // not yet called; the last went idle last
};

thread_local bool Core::onWorker = false;

// A loop's parts: part i of `parts` covers [n * i / parts, n * (i + 1) /
// parts). The caller takes part 0 before anyone else can, then parts in
// order with the workers.
class Loop final : public Source {
  public:
    Loop(const std::function<void(std::size_t, std::size_t)>& body, std::size_t n,
         std::size_t parts)
        : body_(body), n_(n), parts_(parts), errors_(parts) {}

    bool take(std::size_t& unit) override {
        if (next_ == parts_) return false;
        unit = next_++;
        return true;
    }
    void run(std::size_t i) noexcept override {
        try {
            body_(n_ * i / parts_, n_ * (i + 1) / parts_);
        } catch (...) {
            errors_[i] = std::current_exception();
        }
    }
    void ended(std::size_t) override {
        if (ended_.fetch_add(1, std::memory_order_release) + 1 == parts_ && ownerSleeps_)
            finished_.notify_one();
    }

    // Runs the loop on the calling thread and whoever helps; rethrows the
    // first part's failure once all parts have ended.
    void runAll() {
        Core& core = Core::instance();
        std::unique_lock lock(core.mutex);
        next_ = 1;
        core.offer(*this, parts_ - 1);
        lock.unlock();
        run(0);
        lock.lock();
        ended(0);
        while (Core::runHere(*this, lock)) {
        }
        core.withdraw(*this);
        if (ended_.load(std::memory_order_acquire) < parts_) {
            // The parts other threads took: a short wait first, then sleep.
            lock.unlock();
            for (int i = 0; i < kSpins && ended_.load(std::memory_order_acquire) < parts_; ++i)
                pause();
            lock.lock();
            ownerSleeps_ = true;
            finished_.wait(lock, [&] { return ended_.load(std::memory_order_acquire) == parts_; });
        }
        lock.unlock();
        for (const std::exception_ptr& e : errors_)
            if (e) std::rethrow_exception(e);
    }

  private:
    const std::function<void(std::size_t, std::size_t)>& body_;
    const std::size_t n_, parts_;
    std::size_t next_ = 0;
    std::atomic<std::size_t> ended_{0};
    bool ownerSleeps_ = false;
    std::condition_variable finished_;
    std::vector<std::exception_ptr> errors_;
};

void runParts(std::size_t n, std::size_t parts,
              const std::function<void(std::size_t, std::size_t)>& body) {
    if (parts <= 1) {
        body(0, n);
        return;
    }
    Loop(body, n, parts).runAll();
}

}  // namespace

std::size_t executorThreads() {
    // Asked once: the answer is read from a file of the system every time.
    static const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    return threads;
}

std::size_t loopThreads() {
    return std::min<std::size_t>(executorThreads(), 8);
}

void parallelFor(std::size_t n, std::size_t grain,
                 const std::function<void(std::size_t, std::size_t)>& body) {
    if (n == 0) return;
    runParts(n, std::clamp<std::size_t>(n / std::max<std::size_t>(grain, 1), 1, loopThreads()),
             body);
}

namespace {

// The items of one runEach, run by a number of runners that may grow for
// a while: a runner whose item waits for the system (BlockingWait) lets
// one more runner start, and when the wait is over the first runner to
// end an item steps back, so about `atOnce` items keep the processors busy.
class Each final : public Source {
  public:
    Each(const std::function<void(std::size_t)>& body, std::size_t count, std::size_t atOnce)
        : body_(body), count_(count), allowed_(atOnce) {}

    // Under the executor's lock.
    bool take(std::size_t& unit) override {
        if (failed_.load(std::memory_order_relaxed) ||
            next_.load(std::memory_order_relaxed) >= count_ ||
            active_.load(std::memory_order_relaxed) >= allowed_.load(std::memory_order_relaxed))
            return false;
        active_.fetch_add(1, std::memory_order_relaxed);
        ++alive_;
        unit = 0;
        return true;
    }
    void run(std::size_t) noexcept override { runner(); }
    // Under the executor's lock: the runner has let go of this.
    void ended(std::size_t) override {
        if (--alive_ == 0 && ownerSleeps_) finished_.notify_one();
    }

    void runAll(std::size_t atOnce) {
        Core& core = Core::instance();
        std::unique_lock lock(core.mutex);
        active_.store(1, std::memory_order_relaxed);  // this thread
        alive_ = 1;
        core.offer(*this, atOnce - 1);
        lock.unlock();
        runner();
        lock.lock();
        if (--alive_ > 0) {
            ownerSleeps_ = true;
            finished_.wait(lock, [&] { return alive_ == 0; });
        }
        core.withdraw(*this);
        lock.unlock();
        if (failure_) std::rethrow_exception(failure_);
    }

    // A wait for the system begins or ends in one of the items.
    void blockingWait(bool begins) {
        Core& core = Core::instance();
        const std::lock_guard lock(core.mutex);
        if (begins) {
            allowed_.fetch_add(1, std::memory_order_relaxed);
            core.offer(*this, 1);
        } else {
            allowed_.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    static thread_local Each* current;

  private:
    // Takes items until none is left, one fails, or more runners run than
    // are allowed (then this one steps back). Leaves active_ one lower.
    void runner() {
        Each* const outer = current;
        current = this;
        for (;;) {
            std::size_t r = active_.load(std::memory_order_relaxed);
            bool retired = false;
            while (r > allowed_.load(std::memory_order_relaxed))
                if (active_.compare_exchange_weak(r, r - 1, std::memory_order_relaxed)) {
                    retired = true;
                    break;
                }
            if (retired) break;
            std::size_t i;
            if (failed_.load(std::memory_order_relaxed) ||
                (i = next_.fetch_add(1, std::memory_order_relaxed)) >= count_) {
                active_.fetch_sub(1, std::memory_order_relaxed);
                break;
            }
            try {
                body_(i);
            } catch (...) {
                const std::lock_guard lock(failureLock_);
                if (!failure_) failure_ = std::current_exception();
                failed_.store(true, std::memory_order_relaxed);
            }
        }
        current = outer;
    }

    const std::function<void(std::size_t)>& body_;
    const std::size_t count_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> active_{0};  // runners taking items
    std::atomic<std::size_t> allowed_;
    std::size_t alive_ = 0;  // runners not yet ended, under the executor's lock
    std::atomic<bool> failed_{false};
    std::mutex failureLock_;
    std::exception_ptr failure_;
    bool ownerSleeps_ = false;
    std::condition_variable finished_;
};

thread_local Each* Each::current = nullptr;

}  // namespace

BlockingWait::BlockingWait() : each_(Each::current) {
    if (each_) static_cast<Each*>(each_)->blockingWait(true);
}

BlockingWait::~BlockingWait() {
    if (each_) static_cast<Each*>(each_)->blockingWait(false);
}

void runEach(std::size_t count, std::size_t atOnce, const std::function<void(std::size_t)>& body) {
    if (count == 0) return;
    const std::size_t threads =
        std::min({count, std::max<std::size_t>(atOnce, 1), executorThreads()});
    if (threads == 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    Each(body, count, threads).runAll(threads);
}

void parallelForEach(std::size_t count, const std::function<void(std::size_t)>& body) {
    runEach(count, loopThreads(), body);
}

// --- Task ----------------------------------------------------------------------

struct Task::State final : Source {
    explicit State(std::function<void()> w) : work(std::move(w)) {}

    bool take(std::size_t& unit) override {
        if (taken) return false;
        taken = true;
        unit = 0;
        return true;
    }
    void run(std::size_t) noexcept override {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    void ended(std::size_t) override {
        done = true;
        changed.notify_all();
    }

    std::function<void()> work;
    bool taken = false, done = false;
    std::exception_ptr failure;
    std::condition_variable changed;
};

Task::Task(std::function<void()> work) : state_(std::make_unique<State>(std::move(work))) {
    Core& core = Core::instance();
    const std::lock_guard lock(core.mutex);
    core.offer(*state_, 1);
}

Task::~Task() {
    try {
        wait();
    } catch (...) {
        // Nobody asked for the result.
    }
}

void Task::wait() {
    if (!state_) return;
    Core& core = Core::instance();
    std::unique_lock lock(core.mutex);
    Core::runHere(*state_, lock);  // not taken yet: it runs here
    core.withdraw(*state_);
    state_->changed.wait(lock, [&] { return state_->done; });
    lock.unlock();
    const std::exception_ptr failure = state_->failure;
    state_.reset();
    if (failure) std::rethrow_exception(failure);
}

// --- TaskQueue -----------------------------------------------------------------

struct TaskQueue::State final : Source {
    bool take(std::size_t& unit) override {
        if (running || tasks.empty()) return false;
        running = true;
        // A reference into the queue stays valid while tasks are added.
        current = &tasks.front();
        unit = 0;
        return true;
    }
    void run(std::size_t) noexcept override {
        try {
            (*current)();
        } catch (...) {
            runFailure = std::current_exception();
        }
    }
    void ended(std::size_t) override {
        tasks.pop_front();
        current = nullptr;
        running = false;
        if (runFailure) {
            failure = std::exchange(runFailure, nullptr);
            tasks.clear();
        }
        if (!tasks.empty()) Core::instance().offerNext(*this);
        changed.notify_all();
    }

    std::deque<std::function<void()>> tasks;  // the first is running, or next
    std::function<void()>* current = nullptr;
    bool running = false;
    std::exception_ptr runFailure;  // of the task running
    std::exception_ptr failure;     // not yet reported
    std::condition_variable changed;
};

TaskQueue::TaskQueue() : state_(std::make_unique<State>()) {}

TaskQueue::~TaskQueue() {
    try {
        wait();
    } catch (...) {
        // Nobody asked for the result.
    }
    Core& core = Core::instance();
    const std::lock_guard lock(core.mutex);
    core.withdraw(*state_);
}

void TaskQueue::post(std::function<void()> task) {
    State& s = *state_;
    Core& core = Core::instance();
    std::unique_lock lock(core.mutex);
    if (s.failure) {
        const std::exception_ptr failure = std::exchange(s.failure, nullptr);
        lock.unlock();
        std::rethrow_exception(failure);
    }
    s.tasks.push_back(std::move(task));
    if (!s.running) core.offer(s, 1);
}

void TaskQueue::wait(std::size_t pending) {
    State& s = *state_;
    Core& core = Core::instance();
    std::unique_lock lock(core.mutex);
    while (s.tasks.size() > pending)
        if (!Core::runHere(s, lock)) s.changed.wait(lock);
    const std::exception_ptr failure = std::exchange(s.failure, nullptr);
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

// --- OrderedPipeline -------------------------------------------------------------

struct OrderedPipeline::State final : Source {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    State(std::size_t n, std::size_t ringSize, std::size_t laneCount, Produce p)
        : items(n),
          ring(std::max<std::size_t>(ringSize, 1)),
          produce(std::move(p)),
          ready(ring, kNone),
          errors(ring),
          laneOf(ring) {
        for (std::size_t l = std::clamp<std::size_t>(laneCount, 1, ring); l-- > 0;)
            freeLanes.push_back(l);
    }

    bool claimable() const {
        return !stopping && next < items && next < released + ring && !freeLanes.empty();
    }
    bool take(std::size_t& unit) override {
        if (!claimable()) return false;
        unit = next++;
        laneOf[unit % ring] = freeLanes.back();
        freeLanes.pop_back();
        ++producing;
        return true;
    }
    void run(std::size_t item) noexcept override {
        const std::size_t slot = item % ring;
        try {
            produce(item, slot, laneOf[slot]);
        } catch (...) {
            errors[slot] = std::current_exception();
        }
    }
    void ended(std::size_t item) override {
        const std::size_t slot = item % ring;
        ready[slot] = item;
        freeLanes.push_back(laneOf[slot]);
        --producing;
        if (claimable()) Core::instance().offerNext(*this);  // a lane is free again
        changed.notify_all();
    }

    const std::size_t items, ring;
    const Produce produce;
    std::size_t next = 0;      // the next item to take
    std::size_t released = 0;  // items below it are released
    std::size_t producing = 0;
    bool stopping = false;
    std::vector<std::size_t> ready;  // the item each slot holds, ready
    std::vector<std::exception_ptr> errors;
    std::vector<std::size_t> laneOf;  // the lane of the item each slot takes
    std::vector<std::size_t> freeLanes;
    std::condition_variable changed;
};

OrderedPipeline::OrderedPipeline(std::size_t items, std::size_t ringSize, std::size_t lanes,
                                 Produce produce)
    : state_(std::make_unique<State>(items, ringSize, lanes, std::move(produce))) {
    State& s = *state_;
    Core& core = Core::instance();
    const std::lock_guard lock(core.mutex);
    if (s.claimable()) core.offer(s, std::min({s.items, s.ring, s.freeLanes.size()}));
}

OrderedPipeline::~OrderedPipeline() {
    stop();
}

std::size_t OrderedPipeline::waitReady(std::size_t item) {
    State& s = *state_;
    const std::size_t slot = item % s.ring;
    Core& core = Core::instance();
    std::unique_lock lock(core.mutex);
    while (s.ready[slot] != item) {
        // Nobody has taken it yet: it is produced here.
        if (s.next == item && Core::runHere(s, lock)) continue;
        s.changed.wait(lock);
    }
    const std::exception_ptr failure = std::exchange(s.errors[slot], nullptr);
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
    return slot;
}

void OrderedPipeline::release(std::size_t item) {
    State& s = *state_;
    Core& core = Core::instance();
    const std::lock_guard lock(core.mutex);
    s.released = std::max(s.released, item + 1);
    if (s.claimable()) core.offer(s, 1);
}

void OrderedPipeline::stop() {
    State& s = *state_;
    Core& core = Core::instance();
    std::unique_lock lock(core.mutex);
    s.stopping = true;
    core.withdraw(s);
    s.changed.wait(lock, [&] { return s.producing == 0; });
}

}  // namespace zolvik
