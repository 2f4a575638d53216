#include "picture/StoredValues.h"

#include "app/Program.h"

namespace zolvik {

// Placeholder until the stored values are built.
void LeggiValori(Program& p) {
    p.m.Valori.assign(6, 0.0);
}
bool SalvaValori(Program&) {
    return true;
}

}  // namespace zolvik
