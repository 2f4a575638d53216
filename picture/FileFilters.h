#pragma once

namespace zolvik {

// The filters of the open and the save dialog, written as
// "Description|patterns|Description|patterns|" (patterns separated by ";").
// They are the one place that names the picture endings the dialogs offer:
// what decodePicture reads, and what the picture writers write
// (platform/PictureWriter.h, outputFormatFor).

// The open dialog: every picture the program reads first, then the entry
// listing the three classic picture patterns and the one for the newer
// formats.
inline constexpr const char* kOpenFilter =
    "Tutte le immagini|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.png;*.tif;*.tiff;*.webp|"
    "(*.Bmp) (*.Jpg) (*.Gif) |*.bmp;*.jpg;*.jpeg;*.jpe;*.gif|"
    "(*.Png) (*.Tif) (*.Webp) |*.png;*.tif;*.tiff;*.webp|";

// The save dialog: the bitmap first (the default), then the formats the
// writers encode. Choosing a filter gives the name its first pattern's
// ending; the ending decides the format.
inline constexpr const char* kSaveFilter =
    "Bitmap (*.bmp)|*.bmp|"
    "PNG (*.png)|*.png|"
    "JPEG (*.jpg)|*.jpg;*.jpeg|"
    "WebP (*.webp)|*.webp|"
    "TIFF (*.tif)|*.tif;*.tiff|";

}  // namespace zolvik
