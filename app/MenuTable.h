#pragma once

#include <cstdint>

#include "pipeline/EffectDef.h"
#include "platform/MenuTree.h"
#include "session/MenuStates.h"

namespace zolvik {

class Session;
struct EffectDef;

using MenuHandler = void (*)(Session&, std::int16_t index);

// The command that menu entry `index` runs, or nullptr: an effect's entry
// runs its effect (menuEffect), a title or a separator nothing.
MenuHandler menuHandler(int index);

// The effect that menu entry `index` runs, or nullptr.
const EffectDef* menuEffect(int index);

}  // namespace zolvik
