// The formats read through Qt's plugins: GIF (behind a walk of its own
// structure) and TIFF (with libtiff's messages handed to the decoding).
#include <QIODevice>
#include <QImageReader>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <tiffio.h>

#include "platform/Decoding.h"

namespace zolvik {

namespace {

// The file as Qt's reader sees it, read through the decoding (which notes
// any read at or past the end of the file: a complete picture never needs
// more than the file holds).
class DecodingDevice final : public QIODevice {
  public:
    explicit DecodingDevice(Decoding& d) : d_(d) {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return d_.fileSize(); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (maxSize <= 0) return 0;
        return d_.readSome(data, static_cast<std::size_t>(maxSize), pos());
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    Decoding& d_;
};

// libtiff's messages, for the whole process, set once: on a thread that is
// decoding or encoding they go to its collector, elsewhere to stderr.
// Errors always count; of the warnings only the JPEG codec's (corrupt
// data) do, the others (unknown or badly sorted tags) do not change the
// pixels and are dropped.
void tiffMessage(const char* kind, const char* module, const char* format, va_list args,
                 bool counts) {
    std::array<char, 1024> text{};
    std::vsnprintf(text.data(), text.size(), format, args);
    const QString message = QStringLiteral("%1%2%3").arg(
        QLatin1String(kind), module ? QLatin1String(module) + QLatin1String(": ") : QString(),
        QString::fromLocal8Bit(text.data()));
    if (!counts || ImageIoReports::collect(message)) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

void tiffError(const char* module, const char* format, va_list args) {
    tiffMessage("TIFF error: ", module, format, args, true);
}

void tiffWarning(const char* module, const char* format, va_list args) {
    const bool counts = module && std::strcmp(module, "JPEGLib") == 0;
    tiffMessage("TIFF warning: ", module, format, args, counts);
}

void routeTiffMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(tiffError);
        TIFFSetWarningHandler(tiffWarning);
    });
}

}  // namespace

QImage decodeWithQtReader(Decoding& d, const char* qtFormat) {
    DecodingDevice device(d);
    QImageReader reader(&device, qtFormat);
    reader.setDecideFormatFromContent(false);
    if (!d.admitted()) {
        const QSize size = reader.size();
        if (size.isValid() && !d.admit(size.width(), size.height())) return {};
    }
    if (d.failed()) return {};
    d.forgetEnd();
    QImage img;
    if (!reader.read(&img)) return {};
    return img;
}

namespace {

// libtiff reading through the decoding.
struct TiffFile {
    Decoding* d;
    qint64 pos;
};

tsize_t tiffRead(thandle_t h, tdata_t data, tsize_t size) {
    auto* f = static_cast<TiffFile*>(h);
    const ssize_t n = f->d->readSome(data, static_cast<std::size_t>(size), f->pos);
    if (n > 0) f->pos += n;
    return n;
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return -1;
}
toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<TiffFile*>(h);
    const auto o = static_cast<qint64>(offset);
    f->pos = whence == SEEK_SET ? o : whence == SEEK_CUR ? f->pos + o : f->d->fileSize() + o;
    return static_cast<toff_t>(f->pos);
}
int tiffClose(thandle_t) {
    return 0;
}
toff_t tiffSize(thandle_t h) {
    return static_cast<toff_t>(static_cast<TiffFile*>(h)->d->fileSize());
}
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// RGB pictures whose channels are stored in separate planes: Qt's reader
// takes the first plane for all of them (wrong colours, the rest of the
// picture undefined memory), so libtiff's RGBA reading makes them here, in
// the file's own orientation as Qt's reader keeps it. A null image with no
// failure set: the picture is not one of these.
QImage decodeSeparatePlanes(Decoding& d, bool& handled) {
    handled = false;
    TiffFile file{&d, 0};
    TIFF* t = TIFFClientOpen("tiff", "rm", &file, tiffRead, tiffWrite, tiffSeek, tiffClose,
                             tiffSize, tiffMap, tiffUnmap);
    if (!t) return {};
    std::uint16_t planar = PLANARCONFIG_CONTIG, photometric = 0, samples = 1, orientation = 1;
    std::uint32_t width = 0, height = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    const bool separateRgb = planar == PLANARCONFIG_SEPARATE && samples >= 3 &&
                             TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric) &&
                             photometric == PHOTOMETRIC_RGB &&
                             TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) &&
                             TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    QImage img;
    if (separateRgb) {
        handled = true;
        if (d.admit(width, height)) {
            // libtiff's raster: red, green, blue, alpha bytes, the alpha
            // premultiplied; 255 when the picture has none.
            img = QImage(
                static_cast<int>(width), static_cast<int>(height),
                samples > 3 ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
            if (img.isNull()) {
                d.outOfMemory();
            } else if (!TIFFReadRGBAImageOriented(t, width, height,
                                                  reinterpret_cast<std::uint32_t*>(img.bits()),
                                                  orientation, 1)) {
                img = QImage();
            }
        }
    }
    TIFFClose(t);
    return img;
}

}  // namespace

QImage decodeTiff(Decoding& d) {
    routeTiffMessages();
    bool handled = false;
    QImage img = decodeSeparatePlanes(d, handled);
    if (handled) return img;
    // Opening the file may have looked past its end; the decoding counts.
    d.forgetEnd();
    return decodeWithQtReader(d, "tiff");
}

}  // namespace zolvik
