#pragma once

namespace zolvik {

class Session;
class Workspace;

// The stored values: Valori(1..kValueSlots), one per parameterised effect;
// Valori holds kValueSlots + 1 entries once created (slot 0 is never used).
inline constexpr int kValueSlots = 5;
inline constexpr int kValoriSize = kValueSlots + 1;

// Reads "valori.tip" into Valori(1..kValueSlots); missing values read as 0.
void LeggiValori(Workspace& p);
// Writes Valori(1..kValueSlots) to "valori.tip" atomically. Returns false (after
// saying so) when it cannot be written.
bool SalvaValori(Session& p);

}  // namespace zolvik
