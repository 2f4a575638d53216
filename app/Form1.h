#pragma once

#include <cstdint>

namespace zolvik {

class Program;

// Start-up: the load handler of Form1 (placement, StartDir, splash, Disabil).
// Without `showSplash` (a picture named on the command line) the splash is
// left out, so the picture shows at once.
void Form1_Load(Program& p, bool showSplash = true);
// Shutdown: the unload handler of Form1 (history files, save question, end).
void Form1_Unload(Program& p);

void Esci_Click(Program& p, std::int16_t index);
void Inf_Click(Program& p, std::int16_t index);
void Inter_Click(Program& p, std::int16_t index);

// The handlers of Form1, Form5, Form6 and Form7.
void registerAppForms(Program& p);

}  // namespace zolvik
