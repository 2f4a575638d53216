#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "effects/EffectsTable.h"
#include "palette/Palette.h"

namespace zolvik::test {

// The palette button (its SSCommand number) of the effect whose procedure
// is `procedure`, read from the effects table. An effect without a button
// throws, so a test that names the wrong one fails instead of clicking
// nothing.
inline int paletteButtonOf(std::string_view procedure) {
    const EffectDef* e = effectByProcedure(procedure);
    if (!e || paletteButtonOf(*e) == 0)
        throw std::invalid_argument(std::string(procedure) + " has no palette button");
    return paletteButtonOf(*e);
}

}  // namespace zolvik::test
