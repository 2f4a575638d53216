#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/Program.h"
#include "app/ui/Windows.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/QtWindowSide.h"
#include "platform/ui/Translations.h"

namespace zolvik::test {

// The one QApplication of the widget tests (offscreen), with the program's
// windows registered and Qt's Italian translations loaded.
inline QApplication& uiApp() {
    static int argc = 1;
    static char name[] = "zolvik_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("zolvik"));
        installQtItalianTranslations();
        installDesignFonts();
        registerAllForms();
        return a;
    }();
    return *app;
}

// A program on the Qt window side, with its own folders.
struct QtProgram {
    QTemporaryDir dataDir;
    FixedClock clock{0.0};
    QtWindowSide ui;
    std::unique_ptr<Program> program;
    bool endCalled = false;

    QtProgram() {
        uiApp();
        program = std::make_unique<Program>(ui, clock, Paths::create(dataDir.path()));
        ui.setEvents(program.get());
        program->onEnd = [this] { endCalled = true; };
    }
    ~QtProgram() {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Program& p() { return *program; }
};

// Runs `step` as soon as the event loop runs (inside a modal show or a
// message box), after the pending window events.
inline void whenShown(std::function<void()> step) {
    QTimer::singleShot(0, qApp, std::move(step));
}

}  // namespace zolvik::test
