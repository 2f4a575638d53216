#include "picture/Open.h"

#include "app/Program.h"

namespace zolvik {

// Placeholder until opening is built.
void Apri_Click(Program&, std::int16_t) {}
void Estrai(Program&, const QString&) {}
bool Carica(Program&, const QString&) {
    return false;
}

}  // namespace zolvik
