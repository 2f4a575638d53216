#pragma once

#include <string_view>

namespace zolvik {

class Session;
class EffectRun;
struct EffectDef;

// First step of every effect: counts it and sets the history menus and the
// palette's pointer.
void Abil(Session& p);

// Progress update, once per iteration of an effect's outer loop.
void Avanza(Session& p, double row);

// Runs one effect through the common frame. An effect with a menu entry
// moves the check mark to it. On a failure (backup, dump, "elab.ser") a
// message box says so and the picture, the working state and the menus stay
// as they were before the effect.
void runEffect(Session& p, const EffectDef& effect);

// The frame's middle, as runEffect runs it and the benchmarks time it:
// takeCopy takes the copy the effect's row asks for (none for Copy::None
// and Copy::Own); runBody shows the progress window (an Own body shows it
// itself), runs the body and closes the dump it read.
void takeCopy(EffectRun& run);
void runBody(EffectRun& run);

// Registers the progress window's unload handler.
void registerPipelineForms(Session& p);

}  // namespace zolvik
