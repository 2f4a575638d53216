#pragma once

#include <cstdint>

namespace zolvik {

class Session;

// Start-up: the main window's load handler (placement, StartDir, splash,
// Disabil).
// Without `showSplash` (a picture named on the command line) the splash is
// left out, so the picture shows at once.
void MainWindow_Load(Session& p, bool showSplash = true);
// Shutdown: the main window's unload handler (history files, save
// question, end).
void MainWindow_Unload(Session& p);

void Esci_Click(Session& p, std::int16_t index);
void Inf_Click(Session& p, std::int16_t index);
void Inter_Click(Session& p, std::int16_t index);

// The handlers of the main window, the information window, the splash and
// the about window.
void registerAppForms(Session& p);

}  // namespace zolvik
