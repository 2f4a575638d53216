#pragma once

#include <string_view>

namespace zolvik {

class Program;
class EffectRun;
struct EffectDef;

// First step of every effect: counts it and sets the history menus and the
// palette's pointer.
void Abil(Program& p);

// Progress update, once per iteration of an effect's outer loop.
void Avanza(Program& p, double row);

// Runs one effect through the common frame. An effect with a menu entry
// moves the check mark to it. On a failure (backup, dump, "elab.ser") a
// message box says so and the picture, the working state and the menus stay
// as they were before the effect.
void runEffect(Program& p, const EffectDef& effect);

// The frame's middle, as runEffect runs it and the benchmarks time it:
// takeCopy takes the copy the effect's row asks for (none for Copy::None
// and Copy::Own); runBody shows the progress window (an Own body shows it
// itself), runs the body and closes the dump it read.
void takeCopy(EffectRun& run);
void runBody(EffectRun& run);

// Runs the effect with this procedure name ("CapovSpec"); nothing when
// there is none.
void runProcedure(Program& p, std::string_view procedure);

// Registers the progress window's unload handler.
void registerPipelineForms(Program& p);

}  // namespace zolvik
