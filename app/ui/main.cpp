// zolvik: the windowed program.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ui/Windows.h"
#include "picture/Open.h"
#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "platform/MemoryBudget.h"
#include "platform/Orientation.h"
#include "platform/Paths.h"
#include "platform/Termination.h"
#include "platform/Version.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/QtWindowSide.h"
#include "platform/ui/Translations.h"

namespace {

// Without a display Qt would stop with a bare platform-plugin error; say
// what to do instead.
bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

constexpr const char* kUsage =
    "Uso: zolvik [FILE]\n"
    "Applica effetti speciali a un'immagine. FILE (BMP, JPEG, GIF, PNG, TIFF o WebP)\n"
    "viene aperto subito, senza la finestra iniziale, come con File > Apri.\n"
    "\n"
    "  -h, --help     mostra questo aiuto\n"
    "      --version  mostra la versione\n";

// What the command line asks for, after Qt has taken its own options.
struct CommandLine {
    enum class Action { Run, Help, Version, Error } action = Action::Run;
    std::optional<QString> file;
    QString error;
};

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine c;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!optionsEnded && std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded &&
                   (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)) {
            c.action = CommandLine::Action::Help;
            return c;
        } else if (!optionsEnded && std::strcmp(arg, "--version") == 0) {
            c.action = CommandLine::Action::Version;
            return c;
        } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
            c.action = CommandLine::Action::Error;
            c.error = QStringLiteral("opzione sconosciuta %1")
                          .arg(zolvik::readablePath(zolvik::pathFromBytes(arg)));
            return c;
        } else if (c.file) {
            c.action = CommandLine::Action::Error;
            c.error = QStringLiteral("si apre un solo FILE alla volta");
            return c;
        } else if (arg[0] == '\0') {
            c.action = CommandLine::Action::Error;
            c.error = QStringLiteral("FILE vuoto");
            return c;
        } else {
            // The name's bytes as given: a file name need not be UTF-8.
            c.file = zolvik::pathFromBytes(arg);
        }
    }
    return c;
}

// Help and version need no display.
std::optional<int> answerWithoutWindows(const CommandLine& c) {
    switch (c.action) {
        case CommandLine::Action::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("zolvik %s\n", zolvik::kVersion);
            return 0;
        case CommandLine::Action::Error:
            std::fprintf(stderr, "zolvik: %s\n%s", c.error.toLocal8Bit().constData(), kUsage);
            return 2;
        case CommandLine::Action::Run:
            break;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // A first look before Qt starts, so that --help works without a display;
    // Qt's own options (-platform, -style ...) are accepted as they are.
    {
        const CommandLine early = parseCommandLine(argc, argv);
        if (early.action == CommandLine::Action::Help ||
            early.action == CommandLine::Action::Version)
            return *answerWithoutWindows(early);
    }
    if (!displayAvailable()) {
        std::fputs(
            "zolvik: nessuno schermo disponibile (DISPLAY non impostato); avviare con "
            "\"xvfb-run -a zolvik\" oppure elaborare le immagini con \"zolvik-batch\".\n",
            stderr);
        return 1;
    }

    // SIGTERM (logging out), SIGINT, SIGHUP end the program at once, without
    // questions, the run folder and any half-written file removed.
    zolvik::installTerminationCleanup();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zolvik"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zolvik.Zolvik"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zolvik.png")));
    // QApplication has taken its own options out of argv.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (const auto status = answerWithoutWindows(commandLine)) return *status;
    // Relative to the folder the program was started in.
    const std::optional<QString> file =
        commandLine.file
            ? std::optional<QString>(QDir::cleanPath(zolvik::absolutePath(*commandLine.file)))
            : std::nullopt;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Qt's own buttons and dialogs in Italian ("Sì", "No", "Annulla").
    zolvik::installQtItalianTranslations();
    zolvik::installDesignFonts();

    zolvik::registerAllForms();
    zolvik::SystemClock clock;
    zolvik::Paths paths = zolvik::Paths::create();
    if (!paths.isValid()) {
        QMessageBox::critical(nullptr, QStringLiteral("Attenzione!"),
                              QStringLiteral("Impossibile creare la cartella di lavoro "
                                             "temporanea del programma (%1).")
                                  .arg(paths.problemItalian()));
        return 1;
    }
    zolvik::QtWindowSide ui;
    zolvik::Program program(ui, clock, std::move(paths));
    ui.setEvents(&program);
    // Ending the program at once: leave every event loop; the windows still
    // open disappear with the process, their close handlers do not run.
    program.onEnd = [] { QCoreApplication::exit(0); };

    // With a FILE on the command line (as the file manager starts it) the
    // splash is left out and the picture shows at once, as if chosen with
    // "&Apri" (a missing one gets the program's own message).
    zolvik::MainWindow_Load(program, !file);
    if (program.ended()) return 0;
    // A limit that is no number is not used: the program starts with the
    // default budget and says so.
    if (const auto bad = zolvik::unusableMegapixelsVariable())
        program.warn(QStringLiteral("La variabile ZOLVIK_MAX_MEGAPIXELS vale \"%1\", che non è "
                                    "un numero positivo di megapixel: viene ignorata e il limite "
                                    "delle immagini è la memoria disponibile.")
                         .arg(*bad));
    if (program.ended()) return 0;
    if (const auto bad = zolvik::unusableAutoOrientVariable())
        program.warn(QStringLiteral("La variabile ZOLVIK_AUTO_ORIENT vale \"%1\", ma accetta solo "
                                    "0 (immagini come sono memorizzate) o 1: viene ignorata e le "
                                    "foto vengono raddrizzate secondo il loro orientamento.")
                         .arg(*bad));
    if (program.ended()) return 0;
    if (file) zolvik::openPath(program, *file);
    if (program.ended()) return 0;
    return QApplication::exec();
}
