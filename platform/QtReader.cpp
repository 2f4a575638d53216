// The formats read through Qt's plugins: GIF (behind a walk of its own
// structure) and TIFF (with libtiff's messages handed to the decoding).
#include <QIODevice>
#include <QImageReader>
#include <array>
#include <cstdarg>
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

QImage decodeTiff(Decoding& d) {
    routeTiffMessages();
    return decodeWithQtReader(d, "tiff");
}

}  // namespace zolvik
