#pragma once

#include <QString>

#include "pipeline/EffectDef.h"

namespace zolvik {

class Workspace;
class EffectRun;
struct WorkingVariables;

// What the run frame reports about one effect: done, refused before its
// body started (its copy or its dump could not be made), or failed while it
// ran; with the reason in the program's Italian and zolvik-batch's English.
// Either way the picture and the state are as they were before the effect.
struct EffectOutcome {
    enum class Kind { Done, Refused, Failed };
    Kind kind = Kind::Done;
    QString italian;
    QString english;
    bool done() const { return kind == Kind::Done; }
};

// The progress of a running effect as the layer above shows it: the
// program's progress window, zolvik-batch's line on a terminal, or nothing.
class RunProgress {
  public:
    virtual ~RunProgress() = default;
    // The progress window appears: once per run, before or during the body.
    virtual void shown() {}
    // Avanza: once per iteration of the body's outer loop.
    virtual void advance(double row) { static_cast<void>(row); }
};

// What the layer above adds to the frame around the same steps: the
// program's window states, canvas checkpoint, backup picture and view
// refresh. zolvik-batch adds nothing.
class FrameExtras {
  public:
    virtual ~FrameExtras() = default;
    // After the effect has been counted, before its check mark moves.
    virtual void started() {}
    // While the frame takes the effect's copy.
    virtual void copying() {}
    // Before the body runs; may throw EffectFailure (the effect is refused).
    virtual void copied() {}
    // After the body, its dump removed; the last step before Modified.
    virtual void succeeded() {}
    // After a failure, the working state and the random source put back.
    virtual void failed() {}
};

// First step of every effect: counts it (EffectCount stops at 32767) and
// starts a new history step.
void Abil(WorkingVariables& m);

// Runs one effect through the common frame: counts it, re-seeds when its row
// says so, moves the check mark to its menu entry, names it, takes its copy,
// runs its body and removes "elab.ser". A failure puts the working state
// and the random source back and is returned, never thrown.
EffectOutcome runFrame(Workspace& w, const EffectDef& effect, RunProgress& progress,
                       FrameExtras* extras = nullptr);

// The frame's middle, as runFrame runs it and the benchmarks time it:
// takeCopy takes the copy the effect's row asks for (none for Copy::None
// and Copy::Own); runBody shows the progress window (an Own body shows it
// itself), runs the body and closes the dump it read.
void takeCopy(EffectRun& run);
void runBody(EffectRun& run);

}  // namespace zolvik
