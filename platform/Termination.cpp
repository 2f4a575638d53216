#include "platform/Termination.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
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
        if (n == 1) cleanUpAndEnd(byte);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
    }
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

}  // namespace zolvik
