#pragma once

namespace zolvik {

class Program;

// Refreshes the zoom view from the canvas through "elabor.tmp".
void Mostra(Program& p);

// The handlers of the canvas window Form2 and the zoom view Form9.
void registerPictureForms(Program& p);

}  // namespace zolvik
