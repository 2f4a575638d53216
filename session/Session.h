#pragma once

#include <QString>
#include <functional>

#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/WindowSide.h"
#include "session/CommonDialog.h"
#include "session/Roster.h"
#include "session/WorkingState.h"

namespace zolvik {

// The history's pictures, kept in memory in the canvas's form: the picture
// before the last effect ("temp.bml", which BackupPath names) and the one
// Ripristina brings back ("temp2.bml").
struct HistoryPictures {
    HeldPicture backup;
    HeldPicture redo;
};

// The part of the working state that effects work on, without any window:
// the canvas, the state variables, the random source and its clock, the run
// folder and the working directory. zolvik-batch holds one alone; the
// program's Session is one with its windows.
class Workspace {
  public:
    Workspace(Clock& clock, Paths paths);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    Clock& clock;
    Paths paths;
    WorkingState m;
    Canvas canvas;  // Picture1 of the canvas window
    RandomSource rnd;

    // The working directory as the logic uses it: relative file names
    // ("elab.ser") are taken from here. It starts as the process's working
    // directory and becomes the run folder at the first open command.
    QString workingDir;
    QString workFile(const QString& name) const { return workingDir + QLatin1Char('/') + name; }
    QString dumpFile() const { return workFile(QStringLiteral("elab.ser")); }

    // Re-seeds the random source from the clock (Randomize Timer).
    void reseed() { rnd.reseed(clock.secondsSinceMidnight()); }
};

// The working state of one running program: its workspace, the history's
// pictures, the shared file dialog's state, and the window roster through
// which the logic reaches the windows. Every procedure of the logic takes
// it as its first argument; the program above it (app/Program) adds only
// the wiring and the dispatch of the windows' events.
class Session : public Workspace {
  public:
    Session(WindowSide& ui, Clock& clock, Paths paths);
    ~Session();

    WindowSide& ui;
    Roster roster;
    CommonDialog dialog;  // CommonDialog1 of the dialog host (open and save dialogs)
    HistoryPictures history;

    // Kept by Avanza between calls.
    QString ProgressBase;

    // The zoom factor that fitting the picture to the screen set (Ctrl+0),
    // which may lie below the palette's 40 % floor; -1 before any fit and
    // once a zoom button is used. Mostra keeps it; every other factor below
    // the floor is raised.
    double fittedZoom = -1;

    // Reports a failure to the user: an OK message box with the program's
    // warning title, "Attenzione!".
    void warn(const QString& text);

    // Ending the program at once: no close handler runs any more; the run
    // folder is removed. `onEnd` lets the window side leave its event loop.
    void endProgram();
    bool ended() const { return ended_; }
    std::function<void()> onEnd;

  private:
    bool ended_ = false;
};

}  // namespace zolvik
