#pragma once

#include <QString>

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

}  // namespace zolvik
