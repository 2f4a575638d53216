#pragma once

#include <cstdint>

namespace zolvik {

class Program;

void Undo_Click(Program& p, std::int16_t index);  // Annulla
void Redo_Click(Program& p, std::int16_t index);  // Ripristina
void Orig_Click(Program& p, std::int16_t index);  // Originale

}  // namespace zolvik
