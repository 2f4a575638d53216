#include "platform/Termination.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileNames.h"
#include "platform/SafeFile.h"

namespace zolvik {

namespace {

std::mutex registryMutex;
std::vector<QByteArray>& registry() {
    static std::vector<QByteArray> paths;
    return paths;
}

int wakeFd = -1;  // the pipe's write end, used by the handler

// The byte that wakes the watcher for a chore: no signal has the number 0.
constexpr unsigned char kChoreByte = 0;

struct Chores {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<std::function<void()>> queued;
    std::size_t unfinished = 0;  // queued or running
    bool watcherGone = false;    // the watcher stopped reading: chores run where they are made
};
Chores& chores() {
    // Never destroyed: the watcher may still look at it while the process
    // ends.
    static Chores* c = new Chores;
    return *c;
}

// Runs the chores queued so far, on the watcher thread.
void runQueuedChores() {
    Chores& c = chores();
    std::unique_lock lock(c.mutex);
    while (!c.queued.empty()) {
        std::function<void()> chore = std::move(c.queued.front());
        c.queued.pop_front();
        lock.unlock();
        try {
            chore();
        } catch (...) {
            // Housekeeping only: what it could not do is left for later.
        }
        lock.lock();
        --c.unfinished;
    }
    c.done.notify_all();
}

void onSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (wakeFd >= 0) (void)!::write(wakeFd, &byte, 1);
    errno = saved;
}

void removePath(const QByteArray& name) {
    // The program may still be making files in a folder while it goes: try
    // again until the name is gone.
    const QString path = pathFromBytes(name);
    struct stat st {};
    for (int attempt = 0; attempt < 50 && ::lstat(name.constData(), &st) == 0; ++attempt)
        removeTree(path);
}

[[noreturn]] void cleanUpAndEnd(int sig) {
    std::vector<QByteArray> paths;
    {
        std::lock_guard lock(registryMutex);
        paths = registry();
    }
    for (const QByteArray& p : paths) removePath(p);
    ::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);
    ::_exit(128 + sig);  // only if the signal did not end the process
}

void watch(int readFd) {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(readFd, &byte, 1);
        if (n == 1 && byte == kChoreByte) {
            runQueuedChores();
            continue;
        }
        if (n == 1) cleanUpAndEnd(byte);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
    }
    {
        std::lock_guard lock(chores().mutex);
        chores().watcherGone = true;
    }
    runQueuedChores();
}

}  // namespace

void installTerminationCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        wakeFd = fds[1];
        std::thread(watch, fds[0]).detach();
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    });
}

void removeOnTermination(const QString& path) {
    std::lock_guard lock(registryMutex);
    registry().push_back(pathToBytes(path));
}

void forgetOnTermination(const QString& path) {
    const QByteArray name = pathToBytes(path);
    std::lock_guard lock(registryMutex);
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), name), r.end());
}

void runChore(std::function<void()> chore) {
    Chores& c = chores();
    bool queued = false;
    {
        std::lock_guard lock(c.mutex);
        if (wakeFd >= 0 && !c.watcherGone) {
            c.queued.push_back(std::move(chore));
            ++c.unfinished;
            queued = true;
        }
    }
    if (!queued) {
        try {
            chore();
        } catch (...) {
            // Housekeeping only, as on the watcher.
        }
        return;
    }
    ssize_t n;
    do n = ::write(wakeFd, &kChoreByte, 1);
    while (n < 0 && errno == EINTR);
    // The watcher cannot be woken: what is queued runs here.
    if (n != 1) runQueuedChores();
}

void waitForChores() {
    Chores& c = chores();
    std::unique_lock lock(c.mutex);
    c.done.wait(lock, [&c] { return c.unfinished == 0; });
}

}  // namespace zolvik
