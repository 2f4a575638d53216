#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/Canvas.h"

namespace zolvik {

class Session;
class Workspace;

// The open dialog's filter comes from the format table
// (openDialogFilter(), platform/PictureFormats.h).

// "&Apri": the save question, the open dialog, "percors.dat", loading.
void Apri_Click(Session& p, std::int16_t index);
// The same command with `path` chosen instead of showing the dialog: a file
// named on the command line or dropped on the main window or the zoom view.
// A relative path is taken as it is (callers make it absolute).
void openPath(Session& p, const QString& path);
// Splits a path into PictureName and, when Modified is false, loads it. Returns
// false only when loading was attempted and failed (reported already); the
// previous picture and PictureName then stay.
bool Estrai(Session& p, const QString& path);
// Loads a file into the canvas and the zoom view and sizes the windows.
// Returns false (after saying so) when the file cannot be decoded; nothing
// has changed then.
bool Carica(Session& p, const QString& path);

// Takes a decoded picture into the working state: it becomes the canvas's
// background picture and current image, and its size ImgWidth x ImgHeight.
// Returns false, with nothing changed, when the canvas cannot hold it.
// Opening (Carica) and zolvik-batch both load their pictures this way; a
// caller that moves its only copy in has it taken over as the current
// image without a copy (Canvas::loadPicture). With a `background` source
// the background picture is made only when something needs it.
bool takePicture(Workspace& p, QImage picture, BackgroundSource background = {});

// The text after the last "/" of a path; the whole path when it has none.
QString pictureNameOf(const QString& path);

}  // namespace zolvik
