#pragma once

#include <string_view>

#include "platform/MenuTree.h"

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

// One effect, a row of the effects table (effects/EffectsTable.h):
// everything the run frame, the menu, zolvik-batch and the tests need to
// know about it, and its body (its loops, run inside the frame). The
// palette's own table maps its buttons to effects.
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
};

// The Index of the effect's menu entry; 0 when it has none.
inline int menuIndexOf(const EffectDef& effect) {
    if (!effect.menu) return 0;
    for (const MenuEntry& e : kMenuTree)
        if (std::string_view(effect.menu) == e.name) return e.index;
    return 0;
}

}  // namespace zolvik
