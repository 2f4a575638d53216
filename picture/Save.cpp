#include "picture/Save.h"

#include "app/Program.h"

namespace zolvik {

// Placeholder until saving is built.
void Salva_Click(Program& p, std::int16_t) {
    SalvaFile(p);
}
bool SalvaFile(Program&) {
    return false;
}

}  // namespace zolvik
