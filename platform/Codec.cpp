#include "platform/Codec.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Memory.h"
#include "platform/MemoryBudget.h"
#include "platform/Parallel.h"
#include "platform/SafeFile.h"

namespace zolvik {

namespace {

QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

void putLe16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
void putLe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t getLe32(const uchar* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t getLe16(const uchar* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads exactly `bytes` bytes at `offset`; false on an error or the end of
// the file.
bool readAt(int fd, uchar* data, std::size_t bytes, qint64 offset) {
    while (bytes > 0) {
        const ssize_t got = ::pread(fd, data, bytes, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        bytes -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// --- picture structure checks -------------------------------------------

// A bitmap's header as far as the structure checks need it.
struct BitmapHeader {
    std::uint32_t offset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: top-down
    int bitCount = 0;
    std::uint32_t compression = 0;
};

// Reads the header of a Windows bitmap with an information header of 40
// bytes or more; false for anything else (other formats, OS/2 bitmaps).
bool readBitmapHeader(int fd, BitmapHeader& h) {
    uchar head[54];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
    if (head[0] != 'B' || head[1] != 'M' || getLe32(head + 14) < 40) return false;
    h.offset = getLe32(head + 10);
    h.width = static_cast<std::int32_t>(getLe32(head + 18));
    h.height = static_cast<std::int32_t>(getLe32(head + 22));
    h.bitCount = getLe16(head + 28);
    h.compression = getLe32(head + 30);
    return true;
}

enum class Damage { None, Incomplete, Damaged };

// Walks an RLE8 (bitsPerPixel 8) or RLE4 (4) stream: every run must stay
// inside its row and inside the picture, the stream must reach its
// end-of-bitmap marker within the file, and every pixel must have been
// written by then (the reader leaves unwritten pixels undefined).
Damage checkRle(const QByteArray& data, int bitsPerPixel, qint64 width, qint64 height) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    qint64 x = 0, y = 0, written = 0;
    while (i + 1 < n) {
        const int count = p[i];
        const int value = p[i + 1];
        i += 2;
        if (count > 0) {  // a run of `count` pixels
            if (y >= height || x + count > width) return Damage::Damaged;
            x += count;
            written += count;
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return written == width * height ? Damage::None : Damage::Incomplete;
            case 2: {  // delta: skipped pixels stay unwritten
                if (i + 1 >= n) return Damage::Incomplete;
                x += p[i];
                y += p[i + 1];
                i += 2;
                if (x > width || y > height) return Damage::Damaged;
                break;
            }
            default: {  // absolute mode: `value` pixels follow, padded to 16 bits
                if (y >= height || x + value > width) return Damage::Damaged;
                const qsizetype bytes = bitsPerPixel == 8 ? value : (value + 1) / 2;
                i += (bytes + 1) & ~qsizetype{1};
                if (i > n) return Damage::Incomplete;
                x += value;
                written += value;
            }
        }
        if (y > height) return Damage::Damaged;
    }
    return Damage::Incomplete;  // no end-of-bitmap marker: the data ends early
}

// The structure of a Windows bitmap: the pixel data must start inside the
// file and, uncompressed, be all there; run-length data must be whole.
// Other formats (and bitmaps this does not know) pass; their decoders'
// reports and reads past the end catch the rest.
Damage checkBitmapStructure(int fd, qint64 fileSize) {
    BitmapHeader h;
    if (!readBitmapHeader(fd, h)) return Damage::None;
    if (h.offset >= fileSize) return Damage::Incomplete;
    const qint64 width = h.width;
    const qint64 height = h.height < 0 ? -qint64{h.height} : qint64{h.height};
    if (width <= 0 || height <= 0) return Damage::None;  // the decoder refuses these
    if (h.compression == 0 || h.compression == 3) {      // plain or bit fields
        // Compared by division: a hostile header's rows times its height
        // need not fit in 64 bits.
        const qint64 rowBytes = (width * h.bitCount + 31) / 32 * 4;
        if (rowBytes > 0 && height > (fileSize - h.offset) / rowBytes) return Damage::Incomplete;
        return Damage::None;
    }
    if ((h.compression == 1 && h.bitCount == 8) || (h.compression == 2 && h.bitCount == 4)) {
        QByteArray data;
        data.resize(static_cast<qsizetype>(fileSize - h.offset));
        if (::pread(fd, data.data(), static_cast<size_t>(data.size()), h.offset) != data.size())
            return Damage::Incomplete;
        return checkRle(data, h.bitCount, width, height);
    }
    return Damage::None;
}

// The file as the general reader sees it, read straight from the
// descriptor (no read-ahead), noting when the decoder asks for data at or
// past the end of the file: a complete picture never needs more than the
// file holds, so such a read means the data ends early (or an offset
// points outside the file).
class EndWatchingDevice final : public QIODevice {
  public:
    EndWatchingDevice(int fd, qint64 size) : fd_(fd), size_(size) {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool readPastEnd() const { return readPastEnd_; }
    void forgetReadsPastEnd() { readPastEnd_ = false; }
    int readError() const { return readError_; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 at = pos();
        if (maxSize <= 0) return 0;
        if (at >= size_) {
            readPastEnd_ = true;
            return 0;
        }
        for (;;) {
            const ssize_t n = ::pread(fd_, data, static_cast<size_t>(std::min(maxSize, size_ - at)),
                                      static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                readError_ = errno;
                return -1;
            }
            if (n == 0) readPastEnd_ = true;  // the file shrank
            return n;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    int fd_;
    qint64 size_;
    bool readPastEnd_ = false;
    int readError_ = 0;
};

// Qt's image readers report damage (a corrupt JPEG segment, a premature
// end) as warnings, mostly of the qt.gui.imageio categories ("libpng
// error" and QImage's "out of memory" come without one). While a picture
// is decoded or encoded on this thread, every Qt message of this thread
// comes from that work: the warnings are collected here instead of
// reaching stderr, debug and info lines dropped. Other threads' messages go
// on to the handler that was there before.
thread_local QStringList* decoderReports = nullptr;
QtMessageHandler previousHandler = nullptr;

void collectDecoderReports(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (decoderReports) {
        if (type != QtDebugMsg && type != QtInfoMsg) decoderReports->append(msg);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, msg);
    else
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

// --- decoding --------------------------------------------------------------

// The program's own bitmaps (and most others): 24 bits a pixel, no
// compression. They are decoded here directly, which is several times
// faster than the general reader on big pictures; anything else is left
// to the general reader (returns a null image). The structure check has
// already made sure that all pixel data is in the file.
QImage decodePlainBitmap(int fd, qint64 fileSize) {
    BitmapHeader h;
    if (!readBitmapHeader(fd, h)) return {};
    if (h.bitCount != 24 || h.compression != 0) return {};
    uchar planes[2];
    if (::pread(fd, planes, 2, 26) != 2 || getLe16(planes) != 1) return {};
    const std::int32_t width = h.width;
    const std::int32_t rawHeight = h.height;
    if (width <= 0 || width > kMaxPictureSide || rawHeight == 0 || rawHeight < -kMaxPictureSide ||
        rawHeight > kMaxPictureSide)
        return {};
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    const qint64 rowBytes = (static_cast<qint64>(width) * 3 + 3) & ~qint64{3};
    if (fileSize < h.offset + rowBytes * height) return {};
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return {};
    adviseHugePages(img.bits(), static_cast<std::size_t>(img.sizeInBytes()));
    // Bands of rows are read and converted on several threads, a few rows
    // per read.
    uchar* const bits = img.bits();  // detached here, before the threads write
    const qsizetype stride = img.bytesPerLine();
    std::atomic<bool> complete{true};
    const std::size_t rowsPerRead =
        std::max<std::size_t>(1, (256u << 10) / static_cast<std::size_t>(rowBytes));
    parallelFor(static_cast<std::size_t>(height), rowsPerRead, [&](std::size_t i0, std::size_t i1) {
        std::vector<uchar> rows(rowsPerRead * static_cast<std::size_t>(rowBytes));
        for (std::size_t i = i0; i < i1 && complete; i += rowsPerRead) {
            const std::size_t n = std::min(rowsPerRead, i1 - i);
            const std::size_t bytes = n * static_cast<std::size_t>(rowBytes);
            if (!readAt(fd, rows.data(), bytes,
                        static_cast<qint64>(h.offset) + static_cast<qint64>(i) * rowBytes)) {
                complete = false;
                return;
            }
            for (std::size_t k = 0; k < n; ++k) {
                const int line = static_cast<int>(i + k);
                auto* out =
                    reinterpret_cast<QRgb*>(bits + (bottomUp ? height - 1 - line : line) * stride);
                const uchar* in = rows.data() + k * static_cast<std::size_t>(rowBytes);
                for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
            }
        }
    });
    if (!complete) return {};
    return img;
}

QString gigabytes(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / 1e9, 'f', 1);
}

// Refuses a picture of w x h pixels that does not fit the memory budget.
bool fitsBudget(const QString& path, qint64 w, qint64 h, DecodeResult& result) {
    const MemoryBudget budget = memoryBudget();
    const qint64 need = pictureMemoryNeed(w, h);
    const QString name = fileNameOf(path);
    if (budget.maxMegapixels) {
        const double megapixels = static_cast<double>(w * h) / 1e6;
        if (megapixels <= *budget.maxMegapixels) return true;
        result.error = QStringLiteral(
                           "Impossibile aprire il file %1: l'immagine di %2 x %3 pixel (%4 "
                           "megapixel) supera il limite di %5 megapixel.")
                           .arg(name)
                           .arg(w)
                           .arg(h)
                           .arg(megapixelsAbove(w * h, *budget.maxMegapixels),
                                megapixelsLimit(*budget.maxMegapixels));
        result.englishError =
            QStringLiteral("%1 x %2 pixels (%3 megapixels) is above the limit of %4 megapixels")
                .arg(w)
                .arg(h)
                .arg(megapixelsAbove(w * h, *budget.maxMegapixels),
                     megapixelsLimit(*budget.maxMegapixels));
        return false;
    }
    if (need <= budget.bytes) return true;
    result.error = QStringLiteral(
                       "Impossibile aprire il file %1: l'immagine di %2 x %3 pixel richiede "
                       "circa %4 GB di memoria, ma ne sono disponibili %5 GB (il limite si "
                       "alza con la variabile ZOLVIK_MAX_MEGAPIXELS).")
                       .arg(name)
                       .arg(w)
                       .arg(h)
                       .arg(gigabytes(need), gigabytes(budget.bytes));
    result.englishError = QStringLiteral(
                              "%1 x %2 pixels need about %3 GB of memory, %4 GB are available "
                              "(raise the limit with --max-megapixels or ZOLVIK_MAX_MEGAPIXELS)")
                              .arg(w)
                              .arg(h)
                              .arg(gigabytes(need), gigabytes(budget.bytes));
    return false;
}

// Qt's own limit on what a reader may allocate follows the budget: the
// largest picture the budget allows (or, for a picture already held, the
// largest the program accepts), at up to 8 bytes a pixel (16-bit channels),
// never less than Qt's default of 128 MB.
void setReaderAllocationLimit(MemoryCheck check) {
    const MemoryBudget budget = memoryBudget();
    const double pixels =
        check == MemoryCheck::AlreadyHeld ? static_cast<double>(kMaxPictureSide) * kMaxPictureSide
        : budget.maxMegapixels
            ? *budget.maxMegapixels * 1e6
            : static_cast<double>(budget.bytes) / static_cast<double>(kBytesPerPicturePixel);
    const double mb = std::ceil(pixels * 8.0 / (1024.0 * 1024.0)) + 1.0;
    // zolvik-batch --jobs decodes on several threads: the limit, a plain
    // static of Qt's, is only written when it changes (all threads of one
    // run agree on it).
    static std::mutex mutex;
    const int limit = static_cast<int>(std::clamp(mb, 128.0, 1.0e9));
    const std::lock_guard lock(mutex);
    if (QImageReader::allocationLimit() != limit) QImageReader::setAllocationLimit(limit);
}

DecodeResult failure(const QString& italian, const QString& english) {
    DecodeResult r;
    r.error = italian;
    r.englishError = english;
    return r;
}

DecodeResult notAPicture(const QString& name) {
    return failure(QStringLiteral("Impossibile aprire il file %1: non è un'immagine BMP, JPEG, "
                                  "GIF, PNG, TIFF o WebP leggibile.")
                       .arg(name),
                   QStringLiteral("not a readable BMP, JPEG, GIF, PNG, TIFF or WebP picture"));
}

}  // namespace

bool isPictureFormat(const QByteArray& format) {
    static const QByteArrayList formats = {"bmp", "jpeg", "jpg", "gif",
                                           "png", "tiff", "tif", "webp"};
    return formats.contains(format.toLower());
}

ImageIoReports::ImageIoReports() : outer_(decoderReports) {
    static std::once_flag installed;
    std::call_once(installed,
                   [] { previousHandler = qInstallMessageHandler(collectDecoderReports); });
    decoderReports = &reports_;
}

ImageIoReports::~ImageIoReports() {
    decoderReports = outer_;
}

DecodeResult decodePicture(const QString& path, MemoryCheck check) {
    const QString name = fileNameOf(path);
    FileProblem problem;
    qint64 fileSize = 0;
    const FileHandle fd = openRegularFile(path, problem, &fileSize);
    if (!fd.isOpen())
        return failure(
            QStringLiteral("Impossibile aprire il file %1: %2.").arg(name, problem.italian()),
            problem.english());

    const auto incomplete = [&name] {
        return failure(QStringLiteral("Impossibile aprire il file %1: l'immagine è incompleta o "
                                      "danneggiata (i dati finiscono prima del previsto).")
                           .arg(name),
                       QStringLiteral("the picture is incomplete (its data ends early)"));
    };
    const auto damaged = [name](const QString& report) {
        return failure(
            QStringLiteral("Impossibile aprire il file %1: l'immagine è danneggiata%2.")
                .arg(name, report.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(report)),
            QStringLiteral("the picture is damaged%1")
                .arg(report.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(report)));
    };

    switch (checkBitmapStructure(fd.get(), fileSize)) {
        case Damage::Incomplete:
            return incomplete();
        case Damage::Damaged:
            return damaged(QString());
        case Damage::None:
            break;
    }

    DecodeResult result;
    BitmapHeader bmp;
    if (readBitmapHeader(fd.get(), bmp) && bmp.bitCount == 24 && bmp.compression == 0 &&
        bmp.width > 0 && bmp.width <= kMaxPictureSide && bmp.height != 0 &&
        bmp.height >= -kMaxPictureSide && bmp.height <= kMaxPictureSide &&
        check == MemoryCheck::Budget &&
        !fitsBudget(path, bmp.width, bmp.height < 0 ? -qint64{bmp.height} : bmp.height, result))
        return result;
    try {
        result.image = decodePlainBitmap(fd.get(), fileSize);
    } catch (const std::bad_alloc&) {
        result.image = QImage();
    }
    if (!result.image.isNull()) return result;

    EndWatchingDevice device(fd.get(), fileSize);
    const ImageIoReports reports;
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    setReaderAllocationLimit(check);
    // Only the program's picture formats are read, whatever other readers
    // Qt may have installed.
    if (!isPictureFormat(reader.format())) return notAPicture(name);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)) {
        return failure(QStringLiteral("Impossibile aprire il file %1: l'immagine misura %2 x %3 "
                                      "pixel, oltre il limite di %4 pixel per lato.")
                           .arg(name)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kMaxPictureSide),
                       QStringLiteral("the picture is %1 x %2 pixels, above the limit of %3 "
                                      "pixels a side")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kMaxPictureSide));
    }
    if (check == MemoryCheck::Budget && size.isValid() &&
        !fitsBudget(path, size.width(), size.height(), result))
        return result;

    // Only the decoding counts: reading the header may look further.
    device.forgetReadsPastEnd();
    QImage img;
    const bool read = reader.read(&img);
    if (device.readError() != 0)
        return failure(QStringLiteral("Impossibile leggere il file %1: %2.")
                           .arg(name, italianReason(device.readError())),
                       englishReason(device.readError()));
    const auto outOfMemory = [&name] {
        return failure(QStringLiteral("Memoria insufficiente per aprire il file %1.").arg(name),
                       QStringLiteral("not enough memory to decode the picture"));
    };
    for (const QString& report : reports.reports())
        if (report.contains(QLatin1String("out of memory"))) return outOfMemory();
    if (!read || img.isNull()) {
        if (device.readPastEnd()) return incomplete();
        if (!reports.reports().isEmpty()) return damaged(reports.reports().constFirst());
        return notAPicture(name);
    }
    // A reader that ran out of data or reported damage may still hand back
    // an image, partly made up (grey, black or undefined memory): refused.
    if (device.readPastEnd()) return incomplete();
    if (!reports.reports().isEmpty()) return damaged(reports.reports().constFirst());
    if (img.width() > kMaxPictureSide || img.height() > kMaxPictureSide)
        return failure(
            QStringLiteral("Impossibile aprire il file %1: l'immagine è troppo grande.").arg(name),
            QStringLiteral("the picture is too large"));
    if (check == MemoryCheck::Budget && !size.isValid() &&
        !fitsBudget(path, img.width(), img.height(), result))
        return result;
    if (img.hasAlphaChannel()) {
        // Transparent pixels are shown over white.
        QImage flat(img.size(), QImage::Format_RGB32);
        if (flat.isNull()) return outOfMemory();
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, img);
        painter.end();
        img = flat;
    } else {
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    if (img.isNull()) return outOfMemory();
    result.image = img;
    return result;
}

bool writeBitmap(const Canvas& canvas, QIODevice& out) {
    const int w = canvas.width();
    const int h = canvas.height();
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    const std::size_t dataBytes = rowBytes * static_cast<std::size_t>(h);
    char head[54] = {};
    head[0] = 'B';
    head[1] = 'M';
    putLe32(head + 2, static_cast<std::uint32_t>(54 + dataBytes));
    putLe32(head + 10, 54);
    putLe32(head + 14, 40);
    putLe32(head + 18, static_cast<std::uint32_t>(w));
    putLe32(head + 22, static_cast<std::uint32_t>(h));
    putLe16(head + 26, 1);
    putLe16(head + 28, 24);
    putLe32(head + 34, static_cast<std::uint32_t>(dataBytes));
    putLe32(head + 38, 3780);  // 96 dpi
    putLe32(head + 42, 3780);
    if (out.write(head, 54) != 54) return false;

    // Chunks of rows, each converted on several threads and then written.
    const std::size_t rowsPerChunk =
        std::max<std::size_t>(1, (4u << 20) / std::max<std::size_t>(rowBytes, 1));
    // Not zeroed here: the threads write every byte, padding included, and
    // so share the first writes to the fresh pages too.
    const std::unique_ptr<char[]> chunk(
        new char[std::min<std::size_t>(rowsPerChunk, static_cast<std::size_t>(h)) * rowBytes]);
    const Color* px = canvas.pixels().data();
    for (std::size_t first = 0; first < static_cast<std::size_t>(h); first += rowsPerChunk) {
        // Chunk rows are file rows first .. first + rows - 1, bottom row first.
        const std::size_t rows = std::min(rowsPerChunk, static_cast<std::size_t>(h) - first);
        parallelFor(
            rows, std::max<std::size_t>(1, (256u << 10) / std::max<std::size_t>(rowBytes, 1)),
            [&](std::size_t r0, std::size_t r1) {
                for (std::size_t r = r0; r < r1; ++r) {
                    auto* row = reinterpret_cast<uchar*>(chunk.get() + r * rowBytes);
                    const Color* in = px + (static_cast<std::size_t>(h) - 1 - first - r) *
                                               static_cast<std::size_t>(w);
                    for (int x = 0; x < w; ++x) {
                        const auto c = static_cast<std::uint32_t>(in[x]);
                        row[3 * x] = static_cast<uchar>(c >> 16);
                        row[3 * x + 1] = static_cast<uchar>(c >> 8);
                        row[3 * x + 2] = static_cast<uchar>(c);
                    }
                    std::fill(row + 3 * static_cast<std::size_t>(w), row + rowBytes, uchar{0});
                }
            });
        const auto bytes = static_cast<qint64>(rows * rowBytes);
        if (out.write(chunk.get(), bytes) != bytes) return false;
    }
    return true;
}

QByteArray encodeBitmap(const Canvas& canvas) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeBitmap(canvas, buffer);
    return bytes;
}

bool saveBitmap(const Canvas& canvas, const QString& path, QString* error) {
    FileProblem problem;
    const bool ok = writeAtomically(
        path, [&canvas](QIODevice& out) { return writeBitmap(canvas, out); }, &problem);
    if (!ok && error)
        *error = QStringLiteral("Impossibile scrivere il file %1: %2.")
                     .arg(QFileInfo(path).fileName(), problem.italian());
    return ok;
}

bool saveWorkingBitmap(const Canvas& canvas, const QString& path, QString* error) {
    // A working file is made afresh each time: an old one is removed first
    // and the new one created exclusively, never through a link.
    FileProblem problem;
    FileHandle fd = createFreshFile(path, problem);
    bool ok = fd.isOpen();
    if (ok) {
        DescriptorWriter out(fd.get());
        ok = writeBitmap(canvas, out);
        if (!ok) problem.errnum = out.writeError();
    }
    if (ok && ::close(fd.release()) != 0) {
        ok = false;
        problem.errnum = errno;
    }
    if (!ok && error)
        *error = QStringLiteral("Impossibile scrivere il file %1: %2.")
                     .arg(QFileInfo(path).fileName(), problem.italian());
    return ok;
}

}  // namespace zolvik
