#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <span>

namespace zolvik {

class Decoding;

// How a format is written: the 24-bit Windows bitmap of the program's own
// writer (no encoder name), one of the program's encoders
// (platform/Encoders.h) with its settings, or not at all.
struct WriterSettings {
    bool writes = false;
    const char* encoder = nullptr;  // the encoder's name; nullptr with writes: the bitmap
    int quality = -1;
    int compression = -1;
    const char* note = nullptr;  // how it is written, for the help text ("lossless")
};

// One picture format the program reads: the single table that decoding, the
// open and save dialogs' filters, zolvik-batch's OUTPUT endings, --format
// and its help text, and the checks of the desktop files all read.
struct PictureFormat {
    const char* word;      // its name: --format, Qt's format name ("jpeg")
    const char* label;     // in messages and help ("JPEG")
    const char* mimeType;  // the desktop entry's and the metainfo's
    // File endings, lower case, unused places nullptr: the dialogs list
    // these, and a name written with one of them gets this format. The
    // first is the one zolvik-batch and the dialogs name.
    std::array<const char*, 4> endings;
    // The open dialog: after its entry for every picture, the classic
    // formats share one entry and the others the next.
    bool classic;
    // True when the first bytes of a file (at least kHeadBytes, fewer when
    // the file is shorter) are this format's.
    bool (*recognise)(const unsigned char* head, std::size_t size);
    QImage (*decode)(Decoding&);
    // The most pixels per byte of file that the format's coding can
    // honestly hold; a header claiming more is refused as damaged (0: no
    // such limit). Lifted like the memory budget, by an explicit limit in
    // megapixels.
    double maxPixelsPerByte;
    WriterSettings writer;
};

// Bytes of a file's start that recognising its format may look at.
inline constexpr std::size_t kHeadBytes = 16;

std::span<const PictureFormat> pictureFormats();

// The format whose content this is; nullptr for none of the table's.
const PictureFormat* formatOfContent(const unsigned char* head, std::size_t size);
// The format named by a word or a file ending ("jpg", "JPEG", "tif"), any
// case; nullptr for none.
const PictureFormat* formatNamed(const QString& wordOrEnding);
// The same for a format that is written (--format, an OUTPUT's ending).
const PictureFormat* writtenFormatNamed(const QString& wordOrEnding);

// "BMP, JPEG, GIF, PNG, TIFF o WebP" with `lastJoin` "o" (or "or").
QString formatLabels(const QString& lastJoin);
// The words --format takes, "bmp, png, jpg, webp or tif": each written
// format's first ending.
QString writtenFormatWords();
// The endings written in their own format, ".png, .jpg, .webp or .tif"
// (the bitmap is what every other name gets).
QString encodedEndings();
// "WebP lossless, TIFF with LZW": the notes of the encoded formats.
QString writerNotes();

// The open dialog's filter in the program's "description|patterns|" form:
// "Tutte le immagini" with every ending read, then one entry for the
// classic formats and one for the others.
QString openDialogFilter();
// The save dialog's filter: one entry per written format, the bitmap first
// (the table's first row, the default), each described with its first
// ending ("JPEG (*.jpg)").
QString saveDialogFilter();

}  // namespace zolvik
