#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <future>
#include <optional>

#include "platform/Codec.h"

#include "platform/Canvas.h"

namespace zolvik {

class Session;
class Workspace;

// The open dialog's filter comes from the format table
// (openDialogFilter(), platform/PictureFormats.h).

// A picture decoded ahead of its open: `zolvik FILE` starts decoding FILE
// on a thread of its own as soon as it knows FILE, so the decoding runs
// while the program makes its windows, and the open of that path takes the
// result instead of reading the file again (the same decoder, the same
// result and messages). The destructor waits for a decoding still running.
class PictureAhead {
  public:
    explicit PictureAhead(const QString& path);
    PictureAhead(const PictureAhead&) = delete;
    PictureAhead& operator=(const PictureAhead&) = delete;

    // The result for `path`, once, waiting for the decoding to end; nothing
    // for another path, or after it was taken.
    std::optional<DecodeResult> take(const QString& path);

  private:
    QString path_;
    std::future<DecodeResult> result_;
};

// What runs beside the loading of an open's picture: its decoding started
// ahead, and the durable write of "percors.dat". Carica waits for the write,
// on its busy thread, before it shows anything, so the path is on disk by
// the time the picture is.
struct LoadingAside {
    PictureAhead* ahead = nullptr;             // taken when it holds the path
    std::future<void>* remembering = nullptr;  // waited for before showing
};

// "&Apri": the save question, the open dialog, "percors.dat", loading.
void Apri_Click(Session& p, std::int16_t index);
// The same command with `path` chosen instead of showing the dialog: a file
// named on the command line or dropped on the main window or the zoom view.
// A relative path is taken as it is (callers make it absolute). `ahead`, when
// given, may hold the path's picture decoded already.
void openPath(Session& p, const QString& path, PictureAhead* ahead = nullptr);
// Splits a path into PictureName and, when Modified is false, loads it. Returns
// false only when loading was attempted and failed (reported already); the
// previous picture and PictureName then stay.
bool Estrai(Session& p, const QString& path, const LoadingAside& aside = {});
// Loads a file into the canvas and the zoom view and sizes the windows.
// Returns false (after saying so) when the file cannot be decoded; nothing
// has changed then.
bool Carica(Session& p, const QString& path, const LoadingAside& aside = {});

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
