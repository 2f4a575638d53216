#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pipeline/EffectDef.h"

namespace zolvik {

class Session;

// Every effect, in table order.
std::span<const EffectDef> effectsTable();

// Look-ups; nullptr when there is no such effect.
const EffectDef* effectByProcedure(std::string_view procedure);
const EffectDef* effectByMenuName(std::string_view name);
// Display name, matched without regard to case.
const EffectDef* effectByDisplayName(std::string_view name);

// Runs the effect with this procedure name ("CapovSpec") through the run
// frame; nothing when there is none.
void runProcedure(Session& p, std::string_view procedure);

}  // namespace zolvik
