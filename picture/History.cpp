#include "picture/History.h"

#include "app/Program.h"

namespace zolvik {

// Placeholder until the history is built.
void Undo_Click(Program&, std::int16_t) {}
void Redo_Click(Program&, std::int16_t) {}
void Orig_Click(Program&, std::int16_t) {}

}  // namespace zolvik
