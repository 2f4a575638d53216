#pragma once

#include <QString>
#include <functional>

namespace zolvik {

// SIGTERM, SIGINT and SIGHUP end the process cleanly: the handler only
// wakes a watcher thread (through a pipe), which removes every run folder
// and every half-written temporary file registered below and then ends the
// process with the same signal (so the caller sees it killed by it, exit
// status not 0). Nothing is asked: logging out of the desktop sends
// SIGTERM. An existing file that was being replaced stays as it was.
void installTerminationCleanup();

// Paths (folders with everything in them, or files) to remove when the
// process is terminated by one of those signals; forget them once they are
// gone or kept for good.
void removeOnTermination(const QString& path);
void forgetOnTermination(const QString& path);

// Housekeeping that the caller need not wait for (removing what ended runs
// left behind): run on the watcher thread, which is idle until a signal
// comes, so the caller goes on at once; run here when there is no watcher.
// A signal that comes meanwhile is handled once the chore has ended.
void runChore(std::function<void()> chore);
// Returns once every chore handed over has ended: a chore cut short by the
// end of the process could leave half of what it removes behind.
void waitForChores();
// Waits for the chores when it goes (at the end of main, whichever way
// main returns).
struct ChoresWait {
    ChoresWait() = default;
    ChoresWait(const ChoresWait&) = delete;
    ChoresWait& operator=(const ChoresWait&) = delete;
    ~ChoresWait() { waitForChores(); }
};

}  // namespace zolvik
