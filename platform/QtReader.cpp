// The formats read through Qt's plugins: GIF (behind a walk of its own
// structure) and the few TIFF layouts platform/TiffDecoder.cpp leaves to
// Qt's reader (floating-point samples and the like).
#include <QIODevice>
#include <QImageReader>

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

}  // namespace zolvik
