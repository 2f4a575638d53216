#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "palette/PaletteButton.h"

namespace zolvik {

class EffectRun;

// The copy of the canvas the run frame takes for an effect before its
// progress window appears.
enum class Copy {
    None,       // no copy; the body reads the live canvas
    Cattura,    // the full pixel dump "elab.ser"
    CattuVett,  // PixelArray
    // The effect takes its own copy (its own dump loops, grid passes, a
    // sampling, an even-size step) before the progress window is shown: its
    // body calls EffectRun::showProgress() itself at the point where the
    // progress window appears.
    Own,
};

// One effect: everything the menu, the palette, zolvik-batch and the tests
// need to know about it, and its body (its loops, run inside the frame).
struct EffectDef {
    const char* procedure;    // "Specchio_Click"
    const char* displayName;  // EffectName, "Specchio"
    // Control name of its menu entry ("Specchio"); nullptr = none. The entry
    // runs this effect, so it needs no handler of its own.
    const char* menu;
    int paramSlot;  // Valori slot of a parameterised effect; 0 = none
    Copy copy;
    // Departures from the run frame, as data:
    bool readsDump;      // opens "elab.ser" for reading when the progress window appears
    bool reseedAtStart;  // re-seeds the random source at the frame start
    bool captionAtEnd;   // at the end the canvas caption names the effect
    void (*body)(EffectRun&);
    PaletteButton palette;  // palette.n == 0: not on the palette
};

// Every effect, in table order.
std::span<const EffectDef> effectsTable();

// Look-ups; nullptr when there is no such effect.
const EffectDef* effectByProcedure(std::string_view procedure);
const EffectDef* effectByMenuName(std::string_view name);
const EffectDef* effectByPaletteButton(int button);
// Display name, matched without regard to case.
const EffectDef* effectByDisplayName(std::string_view name);

}  // namespace zolvik
