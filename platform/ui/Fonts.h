#pragma once

namespace zolvik {

// The windows are laid out in twips for two faces: "MS Sans Serif" 8 points
// (every control's default, and the bold glyphs of the palette) and Arial
// (the version label of the splash and the information window). Linux has
// neither; Liberation Sans has Arial's metrics and is the closest match for
// "MS Sans Serif", so both names are substituted by it, and the default
// font of the application becomes "MS Sans Serif" 8 points. Call once,
// after the QApplication exists and before the first window is made.
void installDesignFonts();

}  // namespace zolvik
