#pragma once

class QWidget;

namespace zolvik {

// Keeps `window` above `owner` in the window manager's stacking, whatever
// the user clicks: on X11 the window becomes transient for the owner
// (WM_TRANSIENT_FOR), which window managers keep above it as they keep a
// painting program's tool windows above its picture. A null owner gives the
// window back the relation Qt gives it (transient for the program's group
// leader when it is a dialog or tool window, none otherwise). Both windows
// must be shown; on other platforms nothing happens.
void setStackedAbove(QWidget& window, QWidget* owner);

}  // namespace zolvik
