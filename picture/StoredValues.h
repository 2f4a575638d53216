#pragma once

namespace zolvik {

class Program;

// Reads "valori.tip" into Valori(1..5); missing values read as 0.
void LeggiValori(Program& p);
// Writes Valori(1..5) to "valori.tip" atomically. Returns false (after
// saying so) when it cannot be written.
bool SalvaValori(Program& p);

}  // namespace zolvik
