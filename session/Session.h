#pragma once

#include <QString>
#include <functional>
#include <memory>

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

// The working state of one running program: the canvas, the state
// variables, the random source and its clock, the run folder and the
// working directory, the history's pictures, and the window roster through
// which the logic reaches the windows. Every procedure of the logic takes
// it as its first argument; the program above it (app/Program) adds only
// the wiring and the dispatch of the windows' events.
class Session {
  public:
    // `interactive` is false for zolvik-batch: there the history and
    // zoom-view steps do nothing, and a failed effect leaves the canvas as
    // it stopped (zolvik-batch then writes no OUTPUT), so the run frame
    // keeps no copy of the canvas to put back.
    Session(WindowSide& ui, Clock& clock, Paths paths, bool interactive = true);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    WindowSide& ui;
    Clock& clock;
    Paths paths;
    const bool interactive;
    WorkingState m;
    Canvas canvas;  // Picture1 of the canvas window
    RandomSource rnd;
    Roster roster;
    CommonDialog dialog;  // CommonDialog1 of the dialog host (open and save dialogs)
    HistoryPictures history;

    // The working directory as the logic uses it: relative file names
    // ("elab.ser") are taken from here. It starts as the process's working
    // directory and becomes the run folder at the first open command.
    QString workingDir;
    QString workFile(const QString& name) const { return workingDir + QLatin1Char('/') + name; }
    QString dumpFile() const { return workFile(QStringLiteral("elab.ser")); }

    // Kept by Avanza between calls.
    QString ProgressBase;

    // The zoom factor that fitting the picture to the screen set (Ctrl+0),
    // which may lie below the palette's 40 % floor; -1 before any fit and
    // once a zoom button is used. Mostra keeps it; every other factor below
    // the floor is raised.
    double fittedZoom = -1;

    // The slider window's preview (palette/ParamPreview.h) while that window
    // is open, held here so that the window's handlers find it; only the
    // slider window's logic knows its type.
    std::shared_ptr<void> paramPreview;

    // Reports a failure to the user: an OK message box with the program's
    // warning title, "Attenzione!".
    void warn(const QString& text);

    // Re-seeds the random source from the clock (Randomize Timer).
    void reseed() { rnd.reseed(clock.secondsSinceMidnight()); }

    // Ending the program at once: no close handler runs any more; the run
    // folder is removed. `onEnd` lets the window side leave its event loop.
    void endProgram();
    bool ended() const { return ended_; }
    std::function<void()> onEnd;

  private:
    bool ended_ = false;
};

}  // namespace zolvik
