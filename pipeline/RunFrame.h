#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zolvik {

class Program;
struct EffectDef;

// First step of every effect: counts it and sets the history menus and the
// palette's pointer.
void Abil(Program& p);

// Progress update, once per iteration of an effect's outer loop.
void Avanza(Program& p, double row);

// Runs one effect through the common frame. `index` is the menu entry's
// Index for menu-driven effects (moves the check mark), nullopt for
// palette-only ones. On a failure (backup, dump, "elab.ser") a message box
// says so and the picture, the working state and the menus stay as they
// were before the effect.
void runEffect(Program& p, const EffectDef& effect, std::optional<std::int16_t> index);

// The handler of an effect's menu entry: runs the effect whose menu Index
// this is.
void runMenuEffect(Program& p, std::int16_t index);

// Runs a palette-only effect by its procedure name ("CapovSpec").
void runProcedure(Program& p, std::string_view procedure);

// Registers the progress window's unload handler.
void registerPipelineForms(Program& p);

}  // namespace zolvik
