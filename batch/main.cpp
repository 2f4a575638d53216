// zolvik-batch: Zolvik's effects from the command line, without windows.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "batch/Batch.h"
#include "platform/FileNames.h"
#include "platform/Termination.h"

namespace {

// Leak and race checkers report from the normal end of the process.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kCheckedBuild = true;
#else
constexpr bool kCheckedBuild = false;
#endif
#else
constexpr bool kCheckedBuild = false;
#endif

// A run: the picture read, processed and written, every helper's work
// ended and the run folder gone when it returns.
int runPictures(int argc, char** argv, const zolvik::batch::ParseResult& parsed,
                zolvik::batch::Io& io) {
    // SIGTERM, SIGINT, SIGHUP: the run folder and a half-written OUTPUT go.
    zolvik::installTerminationCleanup();
    // What the run left to the watcher thread ends before the process does.
    const zolvik::ChoresWait choresWait;
    QCoreApplication app(argc, argv);
    // The same name as the windowed program, so both find one "valori.tip"
    // in the per-user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("zolvik"));
    return zolvik::batch::run(parsed, io);
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments as the bytes they are: a file name need not be UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << zolvik::pathFromBytes(QByteArray(argv[i]));
    zolvik::batch::Io io{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, QString()};
    // --list, --help and --version only print: they need neither Qt's
    // application object (the C locale's files, an event dispatcher) nor
    // the thread that cleans up after a signal.
    const zolvik::batch::ParseResult parsed = zolvik::batch::parseCommandLine(args);
    const int status = parsed.ok && parsed.options.action != zolvik::batch::Options::Action::Run
                           ? zolvik::batch::run(parsed, io)
                           : runPictures(argc, argv, parsed, io);
    if (kCheckedBuild) return status;
    // Nothing is left to do but give memory back: the destructors of the
    // statics (the libraries' that Qt Gui brings in, Qt's own, the helper
    // threads' joins) would page in code only to free what the system
    // takes back anyway. The output streams are flushed first.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
