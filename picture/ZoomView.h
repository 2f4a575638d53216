#pragma once

#include <QString>

namespace zolvik {

class Program;

// Refreshes the zoom view from the canvas through "elabor.tmp".
void Mostra(Program& p);

// Shows the zoom view Form9 (modeless), centred on the screen the first
// time it is shown after being loaded.
void showZoomView(Program& p);

// The zoom percentage as the caption writes it: ZoomFactor x 100 with at
// most 15 significant digits and no trailing zeros (1.3 -> "130",
// 0.4 + 0.3 -> "70").
QString zoomPercent(double zoomFactor);

// The handlers of the canvas window Form2, the dialog host Form3 and the
// zoom view Form9.
void registerPictureForms(Program& p);

}  // namespace zolvik
