#pragma once

#include <QString>
#include <functional>

#include "app/Roster.h"
#include "app/WorkingState.h"
#include "picture/CommonDialog.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/WindowSide.h"

namespace zolvik {

// One running program: the working state, the canvas, the random source,
// the window roster and the files it keeps. Every procedure of the logic
// takes it as its first argument. It is also the receiver of the windows'
// user actions (WindowEvents).
class Program final : public WindowEvents {
  public:
    // `interactive` is false for zolvik-batch: there the history and
    // zoom-view steps (backup, "elabor.tmp") do nothing, and a failed effect
    // leaves the canvas as it stopped (zolvik-batch then writes no OUTPUT),
    // so the run frame keeps no copy of the canvas to put back.
    Program(WindowSide& ui, Clock& clock, Paths paths, bool interactive = true);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    WindowSide& ui;
    Clock& clock;
    Paths paths;
    const bool interactive;
    WorkingState m;
    Canvas canvas;  // Picture1 of the canvas window
    RandomSource rnd;
    Roster roster;
    CommonDialog dialog;  // CommonDialog1 of the dialog host (open and save dialogs)
    // The history's pictures, kept in memory: the picture before the last
    // effect ("temp.bml", which BackupPath names) and the one Ripristina
    // brings back ("temp2.bml").
    struct HistoryPictures {
        HeldPicture backup;
        HeldPicture redo;
    } history;

    // The working directory as the logic uses it: relative file names
    // ("elab.ser") are taken from here. It starts as the
    // process's working directory and becomes the run folder at the first
    // open command.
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

    // --- WindowEvents -----------------------------------------------------
    void menuClicked(int index) override;
    void paletteClicked(int button) override;
    void zoomClicked(bool zoomIn) override;
    void closeRequested(FormId id) override;
    void backgroundClicked(FormId id) override;
    void splashDismissed() override;
    void okClicked(FormId id) override;
    void cancelClicked(FormId id) override;
    void sliderChanged(int value) override;
    void fileDropped(const QString& path) override;
    void viewCommand(ViewCommand command) override;

  private:
    bool ended_ = false;
};

}  // namespace zolvik
