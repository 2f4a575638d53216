#pragma once

#include <cstdint>

namespace zolvik {

class Program;

void Salva_Click(Program& p, std::int16_t index);
// The save dialog, the ".bmp" rule, the replace question, the bitmap.
// Returns true when the picture was saved.
bool SalvaFile(Program& p);

}  // namespace zolvik
