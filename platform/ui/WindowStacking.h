#pragma once

class QWidget;

namespace zolvik {

// Keeps `window` above the program's ordinary windows (the zoom view) in
// the window manager's stacking, whatever the user clicks, as a painting
// program's tool windows stay above its picture. On X11 the window becomes
// transient for its window group (WM_TRANSIENT_FOR naming the root window,
// which EWMH window managers read as "transient for every other window of
// the group"); Qt itself names its unmapped group leader there, which
// window managers such as openbox do not take as the group. Being a
// transient of the group and not of the view, the window stays on screen
// when the view is minimised. Qt writes the property whenever it maps a
// window, so this is called after every show. Elsewhere nothing happens.
void keepAboveTheProgramsWindows(QWidget& window);

}  // namespace zolvik
