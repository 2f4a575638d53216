// zolvik-batch: Zolvik's effects from the command line, without windows.
#include <unistd.h>

#include <QCoreApplication>
#include <iostream>

#include "batch/Batch.h"
#include "platform/FileNames.h"
#include "platform/Termination.h"

int main(int argc, char** argv) {
    // The arguments as the bytes they are: a file name need not be UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << zolvik::pathFromBytes(QByteArray(argv[i]));
    zolvik::batch::Io io{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, QString()};
    // --list, --help and --version only print: they need neither Qt's
    // application object (the C locale's files, an event dispatcher) nor
    // the thread that cleans up after a signal.
    const zolvik::batch::ParseResult parsed = zolvik::batch::parseCommandLine(args);
    if (parsed.ok && parsed.options.action != zolvik::batch::Options::Action::Run)
        return zolvik::batch::run(parsed, io);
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
