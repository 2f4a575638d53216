#pragma once

#include <memory>

#include "pipeline/EffectFrame.h"

namespace zolvik {

class Session;

// Progress update, once per iteration of an effect's outer loop: the
// progress window's bar, its percentage in the caption.
void Avanza(Session& p, double row);

// The session's progress window as a run's progress: shown with the caption
// "Elab. " & EffectName, moved by Avanza.
std::unique_ptr<RunProgress> windowProgress(Session& p);

// Runs one effect through the common frame (runFrame) with the program's
// windows: while it runs, user input is dropped, the palette shows the
// hourglass and the history menus the new step; an effect with a menu
// entry moves the check mark to it. Done, the picture before it becomes
// the history's backup, the progress window closes (the zoom view then
// shows the canvas) and the canvas window is captioned. Refused or failed
// (the copy, the dump, "elab.ser"), a message box says so and the picture,
// the working state and the menus stay as they were before the effect.
EffectOutcome runEffect(Session& p, const EffectDef& effect);

// Registers the progress window's unload handler.
void registerPipelineForms(Session& p);

}  // namespace zolvik
