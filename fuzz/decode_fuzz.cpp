// Feeds arbitrary bytes to the picture codec: it must either decode a
// picture within the size limit or fail with a message, never crash; and
// decoding the file's bytes held in memory (zolvik-batch's way, again when
// they are kept) must give the same outcome.
#include <QCoreApplication>
#include <cstdlib>

#include "fuzz/FuzzFile.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/Decoding.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The JPEG and GIF readers are plugins, found through the application.
    static QCoreApplication app(*argc, *argv);
    // Pictures up to 4 megapixels: a header claiming a huge picture is
    // refused by the memory budget instead of costing gigabytes.
    setenv("ZOLVIK_MAX_MEGAPIXELS", "4", 1);
    // JPEG pictures from 16 x 16 pixels up are decoded in bands, every band
    // by a decoder of its own (the same work whichever thread is free), so
    // the small inputs reach the banded decoding; smaller ones the one pass.
    zolvik::setJpegBanding({256, 4, 0.0, false});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zolvik::DecodeResult r = zolvik::decodePicture(zolvik::fuzz::writeInput(data, size));
    if (r.ok()) {
        if (r.image.width() > zolvik::kMaxPictureSide || r.image.height() > zolvik::kMaxPictureSide)
            std::abort();
        // Small pictures go through the canvas and back, as opening does.
        if (static_cast<qint64>(r.image.width()) * r.image.height() <= 1 << 20) {
            zolvik::Canvas c;
            c.loadPicture(r.image);
            if (c.width() != r.image.width() || c.height() != r.image.height()) std::abort();
            (void)zolvik::encodeBitmap(c);
        }
    } else if (r.error.isEmpty()) {
        std::abort();  // a failure always says why
    }
    const zolvik::DecodeResult held =
        zolvik::decodePicture(zolvik::fuzz::writeInput(data, size), zolvik::MemoryCheck::Budget, {},
                              zolvik::HoldFile::WhenSmaller);
    if (held.ok() != r.ok() || held.englishError != r.englishError) std::abort();
    if (r.ok() && held.image.convertToFormat(QImage::Format_RGB32) !=
                      r.image.convertToFormat(QImage::Format_RGB32))
        std::abort();
    if (held.held) {
        const zolvik::DecodeResult again = zolvik::decodePicture(*held.held);
        if (!again.ok() || again.image != held.image) std::abort();
    }
    return 0;
}
