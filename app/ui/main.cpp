// zolvik: the windowed program.
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>

#include "app/Form1.h"
#include "app/Program.h"
#include "app/ui/Windows.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Termination.h"
#include "platform/ui/QtWindowSide.h"
#include "platform/ui/Translations.h"

// Sanitizer builds: leaks inside system libraries that Qt loads (font
// configuration, the session bus) are not ours; LeakSanitizer reads this list.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

// Without a display Qt would stop with a bare platform-plugin error; say
// what to do instead.
bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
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
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Qt's own buttons and dialogs in Italian ("Sì", "No", "Annulla").
    zolvik::installQtItalianTranslations();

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

    zolvik::Form1_Load(program);
    if (program.ended()) return 0;
    return QApplication::exec();
}
