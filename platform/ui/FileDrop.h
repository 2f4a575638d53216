#pragma once

#include <QString>

class QMimeData;

namespace zolvik {

class FormWidget;

// The file a drop brings: the first local file among its URLs, as a full
// path; empty when it brings none (text, a remote address).
QString droppedFile(const QMimeData* data);

// Lets a window take a picture file dragged onto it from a file manager:
// the drop is reported as WindowEvents::fileDropped. While a modal window
// (a message box, a dialog, the splash) is up, nothing is taken.
void acceptFileDrops(FormWidget& window);

}  // namespace zolvik
