#pragma once

#include <QString>

namespace zolvik {

class Session;

// Refreshes the zoom view from the canvas.
void Mostra(Session& p);

// Shows the zoom view (modeless), centred on the screen the first
// time it is shown after being loaded.
void showZoomView(Session& p);

// The zoom view's caption: PictureName, the size and the zoom percentage.
void setZoomCaption(Session& p);

// The zoom percentage as the caption writes it: ZoomFactor x 100 with at
// most 15 significant digits and no trailing zeros (1.3 -> "130",
// 0.4 + 0.3 -> "70").
QString zoomPercent(double zoomFactor);

// True while a picture is open: the zoom view is on screen.
bool pictureShown(const Session& p);

// Enables the palette's zoom-out button only when a step would make the
// picture smaller (not at the 40 % floor, nor below it after a fit).
void showZoomSteps(Session& p);

// Ctrl+0: the whole picture in the screen's available area, the view's
// frame included, at the largest whole percentage up to 100 % (a picture
// that fits already is shown at 100 %); may lie below the 40 % floor.
void zoomToFit(Session& p);
// Ctrl+1: back to 100 %.
void zoomToActualSize(Session& p);

// Moves the palette off the zoom view's title-bar buttons and the main
// window when its place covers them and the screen has room elsewhere:
// the design's place at the top right, the same column below the view's
// caption, the screen's left edge at the top, then below the caption.
// A palette that the user has moved is left where it is.
void placePaletteBesideView(Session& p);

// The handlers of the canvas window, the dialog host and the zoom view.
void registerPictureForms(Session& p);

}  // namespace zolvik
