#include "platform/Codec.h"

#include <unistd.h>
#include <QCoreApplication>

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Decoding.h"
#include "platform/Memory.h"
#include "platform/MemoryBudget.h"
#include "platform/Orientation.h"
#include "platform/Parallel.h"
#include "platform/PictureFormats.h"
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
// A colour number's bytes in a bitmap's order (blue, green, red) as the
// low three bytes of a little-endian word.
static_assert(std::endian::native == std::endian::little, "the words are stored as they lie");
inline std::uint32_t bgrOf(Color c) {
    const auto v = static_cast<std::uint32_t>(c);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

void putLe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Qt's image readers and writers report damage (a corrupt segment, a
// premature end) as warnings, mostly of the qt.gui.imageio categories, and
// QImage its "out of memory" without one. While a picture is decoded or
// encoded on this thread, every Qt message of this thread comes from that
// work: the warnings are collected here instead of reaching stderr, debug
// and info lines dropped. Other threads' messages go on to the handler that
// was there before.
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

QString gigabytes(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / 1e9, 'f', 1);
}

// Refuses a picture of w x h pixels that does not fit the memory budget.
bool fitsBudget(const QString& name, qint64 w, qint64 h, DecodeResult& result) {
    const MemoryBudget budget = memoryBudget();
    const qint64 need = pictureMemoryNeed(w, h);
    if (budget.maxMegapixels) {
        const double megapixels = static_cast<double>(w * h) / 1e6;
        if (megapixels <= *budget.maxMegapixels) return true;
        result.error = QCoreApplication::translate(
                           "Messages",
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
    result.error = QCoreApplication::translate(
                       "Messages",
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

DecodeResult failure(const QString& italian, const QString& english) {
    DecodeResult r;
    r.error = italian;
    r.englishError = english;
    return r;
}

QString notAPictureItalian(const QString& name) {
    return QCoreApplication::translate(
               "Messages", "Impossibile aprire il file %1: non è un'immagine %2 leggibile.")
        .arg(name, formatLabels(QCoreApplication::translate(
                       "Messages", "o", "the word before the last format of a list")));
}
QString notAPictureEnglish() {
    return QStringLiteral("not a readable %1 picture").arg(formatLabels(QStringLiteral("or")));
}

// Transparent pixels are shown over white; every other picture becomes
// Format_RGB32, unless it already has the canvas's byte order.
QImage flattened(QImage img) {
    if (img.hasAlphaChannel()) {
        QImage flat(img.size(), QImage::Format_RGB32);
        if (flat.isNull()) return {};
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, img);
        painter.end();
        return flat;
    }
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_RGBX8888) return img;
    return img.convertToFormat(QImage::Format_RGB32);
}

// Qt's own limit on what its readers may allocate: the pictures read
// through Qt's plugins have been admitted by their size before they are
// decoded, so the limit is switched off, once for the process, before the
// first reader runs. It is never written again, so decoding on several
// threads at once shares no state that changes.
void liftQtAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(0); });
}

DecodeResult decodeFile(const QString& path, MemoryCheck check,
                        const std::function<void(QSize)>& sizeKnown) {
    const QString name = fileNameOf(path);
    FileProblem problem;
    qint64 fileSize = 0;
    const FileHandle fd = openRegularFile(path, problem, &fileSize);
    if (!fd.isOpen())
        return failure(QCoreApplication::translate("Messages", "Impossibile aprire il file %1: %2.")
                           .arg(name, problem.italian()),
                       problem.english());

    unsigned char head[kHeadBytes] = {};
    ssize_t got;
    do {
        got = ::pread(fd.get(), head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return failure(
            QCoreApplication::translate("Messages", "Impossibile leggere il file %1: %2.")
                .arg(name, italianReason(errno)),
            englishReason(errno));
    const PictureFormat* format = formatOfContent(head, static_cast<std::size_t>(got));
    if (!format) return failure(notAPictureItalian(name), notAPictureEnglish());

    liftQtAllocationLimit();
    Decoding d(fd.get(), fileSize, name, check, *format, sizeKnown);
    // A stored orientation turns the picture upright once it is decoded;
    // the limits apply to the upright size.
    const int orientation = autoOrient() ? storedOrientation(*format, fd.get(), fileSize) : 1;
    d.setOrientation(orientation);
    QImage img;
    {
        // Qt's messages while decoding (its readers', QImage's, and the
        // libraries' handed over by their handlers) count as reports.
        const ImageIoReports messages;
        img = format->decode(d);
        for (const QString& m : messages.reports()) d.report(m);
    }
    if (d.failed()) return std::move(d.result());
    for (const QString& report : d.reports())
        if (report.contains(QLatin1String("out of memory"))) {
            d.outOfMemory();
            return std::move(d.result());
        }
    // A decoder that ran out of data or reported damage may still hand
    // back a picture, partly made up (grey, black or undefined memory):
    // refused.
    if (d.readError() != 0) {
        d.readFailed(d.readError());
    } else if (d.readPastEnd()) {
        d.incomplete();
    } else if (!d.reports().isEmpty()) {
        d.damaged(d.reports().constFirst());
    } else if (img.isNull()) {
        d.notAPicture();
    } else if (!d.admit(img.width(), img.height())) {
        // Every decoder admits the size from the header; this is the
        // safety net for one that did not.
    }
    if (d.failed()) return std::move(d.result());
    img = orientedPicture(flattened(std::move(img)), orientation);
    if (img.isNull()) {
        d.outOfMemory();
        return std::move(d.result());
    }
    DecodeResult result;
    result.image = std::move(img);
    return result;
}

}  // namespace

Decoding::Decoding(int fd, qint64 fileSize, const QString& name, MemoryCheck check,
                   const PictureFormat& format, const std::function<void(QSize)>& sizeKnown)
    : fd_(fd),
      fileSize_(fileSize),
      name_(name),
      check_(check),
      format_(format),
      sizeKnown_(sizeKnown) {}

ssize_t Decoding::readSome(void* data, std::size_t bytes, qint64 offset) {
    if (bytes == 0) return 0;
    if (offset >= fileSize_) {
        readPastEnd_ = true;
        return 0;
    }
    bytes =
        static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(bytes), fileSize_ - offset));
    for (;;) {
        const ssize_t n = ::pread(fd_, data, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readError_ = errno;
            return -1;
        }
        if (n == 0) readPastEnd_ = true;  // the file shrank
        return n;
    }
}

bool Decoding::readAt(void* data, std::size_t bytes, qint64 offset) {
    auto* p = static_cast<unsigned char*>(data);
    while (bytes > 0) {
        const ssize_t n = readSome(p, bytes, offset);
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool ByteStream::fill() {
    const ssize_t n = d_.readSome(buffer_, sizeof buffer_, at_);
    if (n <= 0) return false;
    at_ += n;
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
}

bool ByteStream::skip(qint64 n) {
    const auto inBuffer = static_cast<qint64>(end_ - pos_);
    if (n <= inBuffer) {
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    at_ += n - inBuffer;
    pos_ = end_ = 0;
    if (at_ <= d_.fileSize()) return true;
    d_.noteEnd();
    return false;
}

void Decoding::fail(const QString& italian, const QString& english) {
    if (failed()) return;  // the first reason stands
    result_.image = QImage();
    result_.error = italian;
    result_.englishError = english;
}

bool Decoding::admit(qint64 width, qint64 height, bool ratioBounded) {
    if (admitted_) return true;
    if (failed()) return false;
    if (swapsSides(orientation_)) std::swap(width, height);
    if (width <= 0 || height <= 0) {
        notAPicture();
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        fail(QCoreApplication::translate(
                 "Messages",
                 "Impossibile aprire il file %1: l'immagine misura %2 x %3 pixel, oltre "
                 "il limite di %4 pixel per lato.")
                 .arg(name_)
                 .arg(width)
                 .arg(height)
                 .arg(kMaxPictureSide),
             QStringLiteral("the picture is %1 x %2 pixels, above the limit of %3 pixels a side")
                 .arg(width)
                 .arg(height)
                 .arg(kMaxPictureSide));
        return false;
    }
    if (check_ == MemoryCheck::Budget) {
        const MemoryBudget budget = memoryBudget();
        const double pixels = static_cast<double>(width) * static_cast<double>(height);
        if (!fitsBudget(name_, width, height, result_)) return false;
        if (!budget.maxMegapixels && ratioBounded && format_.maxPixelsPerByte > 0 &&
            pixels > format_.maxPixelsPerByte * static_cast<double>(fileSize_)) {
            fail(QCoreApplication::translate(
                     "Messages",
                     "Impossibile aprire il file %1: l'immagine è danneggiata (dichiara "
                     "%2 x %3 pixel, più di quanti ne possano contenere %4 byte di "
                     "un file %5; la variabile ZOLVIK_MAX_MEGAPIXELS toglie questo "
                     "limite).")
                     .arg(name_)
                     .arg(width)
                     .arg(height)
                     .arg(fileSize_)
                     .arg(QLatin1String(format_.label)),
                 QStringLiteral("the picture is damaged (it claims %1 x %2 pixels, more than %3 "
                                "bytes of %4 can hold; --max-megapixels or "
                                "ZOLVIK_MAX_MEGAPIXELS lifts this limit)")
                     .arg(width)
                     .arg(height)
                     .arg(fileSize_)
                     .arg(QLatin1String(format_.label)));
            return false;
        }
    }
    admitted_ = true;
    if (sizeKnown_) sizeKnown_(QSize(static_cast<int>(width), static_cast<int>(height)));
    return true;
}

bool Decoding::fileWithinBudget(double bytesPerPixel, qint64 slack) {
    const double side = kMaxPictureSide;
    double pixels = side * side;
    if (check_ == MemoryCheck::Budget) {
        const MemoryBudget budget = memoryBudget();
        pixels =
            std::min(pixels, budget.maxMegapixels ? *budget.maxMegapixels * 1e6
                                                  : static_cast<double>(budget.bytes) /
                                                        static_cast<double>(kBytesPerPicturePixel));
    }
    const double largest = pixels * bytesPerPixel + static_cast<double>(slack);
    if (static_cast<double>(fileSize_) <= largest) return true;
    const auto big = static_cast<qint64>(largest);
    const auto size = [](qint64 bytes) {
        return bytes >= 1000000000 ? gigabytes(bytes) + QStringLiteral(" GB")
                                   : QString::number(static_cast<double>(bytes) / 1e6, 'f', 1) +
                                         QStringLiteral(" MB");
    };
    fail(QCoreApplication::translate(
             "Messages",
             "Impossibile aprire il file %1: il file misura %2, più di qualsiasi "
             "immagine %3 che il limite di memoria permette di aprire (al massimo "
             "%4).")
             .arg(name_, size(fileSize_), QLatin1String(format_.label), size(big)),
         QStringLiteral("the file is %1, larger than any %2 picture the memory limit allows "
                        "(at most %3)")
             .arg(size(fileSize_), QLatin1String(format_.label), size(big)));
    return false;
}

QImage Decoding::damaged(const QString& why) {
    return damaged(why, why);
}

QImage Decoding::damaged(const QString& english, const QString& italian) {
    const auto detail = [](const QString& why) {
        return why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why);
    };
    fail(QCoreApplication::translate("Messages",
                                     "Impossibile aprire il file %1: l'immagine è danneggiata%2.")
             .arg(name_, detail(italian)),
         QStringLiteral("the picture is damaged%1").arg(detail(english)));
    return {};
}

QImage Decoding::incomplete() {
    fail(QCoreApplication::translate("Messages",
                                     "Impossibile aprire il file %1: l'immagine è incompleta o "
                                     "danneggiata (i dati finiscono prima del previsto).")
             .arg(name_),
         QStringLiteral("the picture is incomplete (its data ends early)"));
    return {};
}

QImage Decoding::notAPicture() {
    fail(notAPictureItalian(name_), notAPictureEnglish());
    return {};
}

QImage Decoding::outOfMemory() {
    fail(QCoreApplication::translate("Messages", "Memoria insufficiente per aprire il file %1.")
             .arg(name_),
         QStringLiteral("not enough memory to decode the picture"));
    return {};
}

QImage Decoding::readFailed(int errnum) {
    fail(QCoreApplication::translate("Messages", "Impossibile leggere il file %1: %2.")
             .arg(name_, italianReason(errnum)),
         englishReason(errnum));
    return {};
}

namespace {

struct PictureBlock {
    void* block;
    std::size_t bytes;
};

void releasePictureBlock(void* info) {
    const auto* b = static_cast<PictureBlock*>(info);
    releaseLargeBlock(b->block, b->bytes);
    delete b;
}

}  // namespace

QImage newPicture(int w, int h, QImage::Format format) {
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (w <= 0 || h <= 0 || bytes < kLargeBufferBytes) return QImage(w, h, format);
    try {
        auto info = std::make_unique<PictureBlock>(PictureBlock{nullptr, bytes});
        info->block = takeLargeBlock(bytes);
        QImage img(static_cast<uchar*>(info->block), w, h, static_cast<qsizetype>(w) * 4, format,
                   releasePictureBlock, info.get());
        if (img.isNull()) {
            releaseLargeBlock(info->block, bytes);
            return {};
        }
        info.release();  // the picture's cleanup owns it now
        return img;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool isPictureFormat(const QByteArray& format) {
    return !format.isEmpty() && formatNamed(QString::fromLatin1(format)) != nullptr;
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

bool ImageIoReports::collect(const QString& message) {
    if (!decoderReports) return false;
    decoderReports->append(message);
    return true;
}

DecodeResult decodePicture(const QString& path, MemoryCheck check) {
    return decodePicture(path, check, {});
}

DecodeResult decodePicture(const QString& path, MemoryCheck check,
                           const std::function<void(QSize)>& sizeKnown) {
    // Whatever a library or a huge allocation throws ends here, as a
    // message: opening a picture never takes the program down.
    const QString name = fileNameOf(path);
    try {
        return decodeFile(path, check, sizeKnown);
    } catch (const std::bad_alloc&) {
        return failure(
            QCoreApplication::translate("Messages", "Memoria insufficiente per aprire il file %1.")
                .arg(name),
            QStringLiteral("not enough memory to decode the picture"));
    } catch (const std::exception& e) {
        return failure(QCoreApplication::translate("Messages", "Impossibile aprire il file %1: %2.")
                           .arg(name, QString::fromLocal8Bit(e.what())),
                       QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return failure(QCoreApplication::translate(
                           "Messages", "Impossibile aprire il file %1: errore imprevisto.")
                           .arg(name),
                       QStringLiteral("unexpected error while decoding"));
    }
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
    // so share the first writes to fresh pages too. A chunk of a large
    // picture is a large block (pages already made when one is kept).
    const std::size_t chunkBytes =
        std::min<std::size_t>(rowsPerChunk, static_cast<std::size_t>(h)) * rowBytes;
    const LargeBuffer large =
        chunkBytes >= kLargeBufferBytes ? allocateLargeBuffer(chunkBytes) : LargeBuffer();
    const std::unique_ptr<char[]> small(large ? nullptr : new char[chunkBytes]);
    char* const chunk = large ? large.get() : small.get();
    const Color* px = canvas.pixels().data();
    for (std::size_t first = 0; first < static_cast<std::size_t>(h); first += rowsPerChunk) {
        // Chunk rows are file rows first .. first + rows - 1, bottom row first.
        const std::size_t rows = std::min(rowsPerChunk, static_cast<std::size_t>(h) - first);
        parallelFor(
            rows, std::max<std::size_t>(1, (256u << 10) / std::max<std::size_t>(rowBytes, 1)),
            [&](std::size_t r0, std::size_t r1) {
                for (std::size_t r = r0; r < r1; ++r) {
                    auto* row = reinterpret_cast<uchar*>(chunk + r * rowBytes);
                    const Color* in = px + (static_cast<std::size_t>(h) - 1 - first - r) *
                                               static_cast<std::size_t>(w);
                    // Four pixels (blue, green, red each) make three
                    // whole words; the rest byte by byte.
                    int x = 0;
                    for (; x + 4 <= w; x += 4) {
                        const std::uint32_t a = bgrOf(in[x]), b = bgrOf(in[x + 1]),
                                            c = bgrOf(in[x + 2]), d = bgrOf(in[x + 3]);
                        const std::uint32_t words[3] = {a | (b << 24), (b >> 8) | (c << 16),
                                                        (c >> 16) | (d << 8)};
                        std::memcpy(row + 3 * x, words, sizeof words);
                    }
                    for (; x < w; ++x) {
                        const auto c = static_cast<std::uint32_t>(in[x]);
                        row[3 * x] = static_cast<uchar>(c >> 16);
                        row[3 * x + 1] = static_cast<uchar>(c >> 8);
                        row[3 * x + 2] = static_cast<uchar>(c);
                    }
                    std::fill(row + 3 * static_cast<std::size_t>(w), row + rowBytes, uchar{0});
                }
            });
        const auto bytes = static_cast<qint64>(rows * rowBytes);
        if (out.write(chunk, bytes) != bytes) return false;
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
        *error = QCoreApplication::translate("Messages", "Impossibile scrivere il file %1: %2.")
                     .arg(QFileInfo(path).fileName(), problem.italian());
    return ok;
}

}  // namespace zolvik
