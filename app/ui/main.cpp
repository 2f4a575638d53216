// zolvik: the windowed program.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ui/Windows.h"
#include "picture/Open.h"
#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "platform/Language.h"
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

// Translated where it is printed, into the interface's language.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Uso: zolvik [FILE]\n"
    "Applica effetti speciali a un'immagine. FILE (BMP, JPEG, GIF, PNG, TIFF o WebP)\n"
    "viene aperto subito, senza la finestra iniziale, come con File > Apri.\n"
    "\n"
    "  -h, --help     mostra questo aiuto\n"
    "      --version  mostra la versione\n"
    "\n"
    "La lingua è l'italiano, o l'inglese quando la lingua del sistema è l'inglese\n"
    "o la variabile ZOLVIK_LANG vale en (ZOLVIK_LANG=it sceglie l'italiano).\n");

QByteArray usage() {
    return QCoreApplication::translate("CommandLine", kUsage).toLocal8Bit();
}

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
            c.error = QCoreApplication::translate("CommandLine", "opzione sconosciuta %1")
                          .arg(zolvik::readablePath(zolvik::pathFromBytes(arg)));
            return c;
        } else if (c.file) {
            c.action = CommandLine::Action::Error;
            c.error = QCoreApplication::translate("CommandLine", "si apre un solo FILE alla volta");
            return c;
        } else if (arg[0] == '\0') {
            c.action = CommandLine::Action::Error;
            c.error = QCoreApplication::translate("CommandLine", "FILE vuoto");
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
            std::fputs(usage().constData(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("zolvik %s\n", zolvik::kVersion);
            return 0;
        case CommandLine::Action::Error:
            std::fprintf(stderr, "zolvik: %s\n%s", c.error.toLocal8Bit().constData(),
                         usage().constData());
            return 2;
        case CommandLine::Action::Run:
            break;
    }
    return std::nullopt;
}

using zolvik::LanguageChoice;

// The program's icon, read as the PNG it is: a reader left to guess the
// format would load and ask every image plugin Qt has first.
QIcon windowIcon() {
    QImageReader reader(QStringLiteral(":/icons/zolvik.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

// Chooses the interface's language from the environment and installs its
// translations; needs the application object. A missing English
// translation leaves the program in Italian, said on stderr.
LanguageChoice startLanguage() {
    LanguageChoice choice = zolvik::languageFromEnvironment();
    QString missing;
    const zolvik::Language inForce = zolvik::installInterfaceLanguage(
        choice.language, zolvik::programTranslationFolders(), &missing);
    if (inForce != choice.language)
        std::fprintf(stderr,
                     "zolvik: la traduzione inglese (zolvik_en.qm) non si trova in %s: il "
                     "programma resta in italiano.\n",
                     missing.toLocal8Bit().constData());
    choice.language = inForce;
    return choice;
}

}  // namespace

int main(int argc, char** argv) {
    // A first look before Qt starts, so that --help works without a display;
    // Qt's own options (-platform, -style ...) are accepted as they are.
    {
        const CommandLine early = parseCommandLine(argc, argv);
        const bool answer = early.action == CommandLine::Action::Help ||
                            early.action == CommandLine::Action::Version;
        if (answer || !displayAvailable()) {
            // No window: a core application all the same, for the texts in
            // the interface's language.
            QCoreApplication core(argc, argv);
            const LanguageChoice language = startLanguage();
            if (!language.refused.isEmpty())
                std::fprintf(
                    stderr, "zolvik: %s\n",
                    zolvik::refusedLanguageMessage(language.refused).toLocal8Bit().constData());
            if (answer) return *answerWithoutWindows(early);
            std::fprintf(stderr, "%s\n",
                         QCoreApplication::translate(
                             "CommandLine",
                             "zolvik: nessuno schermo disponibile (DISPLAY non impostato); "
                             "avviare con \"xvfb-run -a zolvik\" oppure elaborare le immagini "
                             "con \"zolvik-batch\".")
                             .toLocal8Bit()
                             .constData());
            return 1;
        }
    }

    // SIGTERM (logging out), SIGINT, SIGHUP end the program at once, without
    // questions, the run folder and any half-written file removed.
    zolvik::installTerminationCleanup();
    // What the program left to the watcher thread ends before the process
    // does.
    const zolvik::ChoresWait choresWait;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zolvik"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zolvik.Zolvik"));
    // The interface's language before any text is made.
    const LanguageChoice language = startLanguage();
    // QApplication has taken its own options out of argv.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (const auto status = answerWithoutWindows(commandLine)) return *status;
    // Relative to the folder the program was started in.
    const std::optional<QString> file =
        commandLine.file
            ? std::optional<QString>(QDir::cleanPath(zolvik::absolutePath(*commandLine.file)))
            : std::nullopt;
    // FILE decodes while the windows are made; opening it below takes the
    // picture (or the reason it cannot be read).
    std::optional<zolvik::PictureAhead> ahead;
    if (file) ahead.emplace(*file);
    QApplication::setWindowIcon(windowIcon());
    zolvik::installDesignFonts();

    zolvik::registerAllForms();
    zolvik::SystemClock clock;
    zolvik::Paths paths = zolvik::Paths::create();
    if (!paths.isValid()) {
        QMessageBox::critical(nullptr, QCoreApplication::translate("Messages", "Attenzione!"),
                              QCoreApplication::translate("CommandLine",
                                                          "Impossibile creare la cartella di "
                                                          "lavoro temporanea del programma (%1).")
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
        program.warn(QCoreApplication::translate(
                         "CommandLine",
                         "La variabile ZOLVIK_MAX_MEGAPIXELS vale \"%1\", che non è "
                         "un numero positivo di megapixel: viene ignorata e il limite "
                         "delle immagini è la memoria disponibile.")
                         .arg(*bad));
    if (program.ended()) return 0;
    if (const auto bad = zolvik::unusableAutoOrientVariable())
        program.warn(QCoreApplication::translate(
                         "CommandLine",
                         "La variabile ZOLVIK_AUTO_ORIENT vale \"%1\", ma accetta solo "
                         "0 (immagini come sono memorizzate) o 1: viene ignorata e le "
                         "foto vengono raddrizzate secondo il loro orientamento.")
                         .arg(*bad));
    if (program.ended()) return 0;
    if (!language.refused.isEmpty()) program.warn(zolvik::refusedLanguageMessage(language.refused));
    if (program.ended()) return 0;
    if (file) zolvik::openPath(program, *file, &*ahead);
    if (program.ended()) return 0;
    return QApplication::exec();
}
