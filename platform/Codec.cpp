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
#include <vector>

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
bool fitsBudget(const MemoryBudget& budget, const QString& name, qint64 w, qint64 h,
                DecodeResult& result) {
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
        QImage flat = newPicture(img.width(), img.height(), QImage::Format_RGB32);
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

// Where a picture is decoded from: its open file, or the file's bytes held
// in memory (then fd is -1).
struct Input {
    QString name;
    int fd = -1;
    const unsigned char* bytes = nullptr;
    qint64 size = 0;
};

// Decodes the picture of `in`. `orientation` is the stored orientation to
// turn it by, or -1 to take it from the file (when pictures are turned
// upright); the one used is left there.
DecodeResult decodeInput(const Input& in, MemoryCheck check,
                         const std::function<void(QSize)>& sizeKnown, int& orientation) {
    const QString& name = in.name;
    unsigned char head[kHeadBytes] = {};
    ssize_t got;
    if (in.bytes) {
        got = static_cast<ssize_t>(std::min<qint64>(in.size, static_cast<qint64>(sizeof head)));
        std::memcpy(head, in.bytes, static_cast<std::size_t>(got));
    } else {
        do {
            got = ::pread(in.fd, head, sizeof head, 0);
        } while (got < 0 && errno == EINTR);
    }
    if (got < 0)
        return failure(
            QCoreApplication::translate("Messages", "Impossibile leggere il file %1: %2.")
                .arg(name, italianReason(errno)),
            englishReason(errno));
    const PictureFormat* format = formatOfContent(head, static_cast<std::size_t>(got));
    if (!format) return failure(notAPictureItalian(name), notAPictureEnglish());

    liftQtAllocationLimit();
    Decoding d(in.fd, in.bytes, in.size, name, check, *format, sizeKnown);
    // A stored orientation turns the picture upright once it is decoded;
    // the limits apply to the upright size.
    if (orientation < 0) {
        if (!autoOrient())
            orientation = 1;
        else if (in.bytes)
            orientation = storedOrientation(
                format->word,
                [&in](std::uint64_t offset, void* data, std::size_t bytes) {
                    if (offset >= static_cast<std::uint64_t>(in.size)) return std::size_t{0};
                    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(
                        bytes, static_cast<std::uint64_t>(in.size) - offset));
                    std::memcpy(data, in.bytes + offset, n);
                    return n;
                },
                static_cast<std::uint64_t>(in.size));
        else
            orientation = storedOrientation(*format, in.fd, in.size);
    }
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

// Reads the whole open file into memory; null when it cannot be read in
// full (the file is then decoded from disk, which reports the problem).
std::shared_ptr<HeldFile> readWholeFile(int fd, qint64 size, const QString& name) {
    auto held = std::make_shared<HeldFile>();
    held->name = name;
    held->size = size;
    const auto bytes = static_cast<std::size_t>(size);
    if (bytes >= kLargeBufferBytes)
        held->large = allocateLargeBuffer(bytes);
    else
        held->small.reset(new char[std::max<std::size_t>(bytes, 1)]);
    char* const into = held->large ? held->large.get() : held->small.get();
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, into + done, bytes - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return nullptr;
        done += static_cast<std::size_t>(n);
    }
    return held;
}

// Files of these formats are about as big as their pixels: never held.
bool uncompressedFormat(const PictureFormat& format) {
    return std::strcmp(format.word, "bmp") == 0;
}

DecodeResult decodeFile(const QString& path, MemoryCheck check,
                        const std::function<void(QSize)>& sizeKnown, bool hold) {
    const QString name = fileNameOf(path);
    FileProblem problem;
    qint64 fileSize = 0;
    const FileHandle fd = openRegularFile(path, problem, &fileSize);
    if (!fd.isOpen())
        return failure(QCoreApplication::translate("Messages", "Impossibile aprire il file %1: %2.")
                           .arg(name, problem.italian()),
                       problem.english());
    int orientation = -1;
    if (hold && fileSize > 0 && fileSize <= memoryBudget().bytes / 8) {
        unsigned char head[kHeadBytes] = {};
        ssize_t got;
        do {
            got = ::pread(fd.get(), head, sizeof head, 0);
        } while (got < 0 && errno == EINTR);
        const PictureFormat* format =
            got > 0 ? formatOfContent(head, static_cast<std::size_t>(got)) : nullptr;
        std::shared_ptr<HeldFile> held;
        if (format && !uncompressedFormat(*format)) held = readWholeFile(fd.get(), fileSize, name);
        if (held) {
            // Decoded from the bytes held, so that decoding them again
            // gives this very picture.
            DecodeResult result = decodeInput(Input{name, -1, held->data(), held->size}, check,
                                              sizeKnown, orientation);
            held->orientation = orientation;
            const qint64 pixelBytes = static_cast<qint64>(result.image.width()) *
                                      result.image.height() * static_cast<qint64>(sizeof(Color));
            if (result.ok() && 2 * held->size <= pixelBytes) result.held = std::move(held);
            return result;
        }
    }
    return decodeInput(Input{name, fd.get(), nullptr, fileSize}, check, sizeKnown, orientation);
}

}  // namespace

Decoding::Decoding(int fd, const unsigned char* bytes, qint64 fileSize, const QString& name,
                   MemoryCheck check, const PictureFormat& format,
                   const std::function<void(QSize)>& sizeKnown)
    : fd_(fd),
      bytes_(bytes),
      fileSize_(fileSize),
      name_(name),
      check_(check),
      format_(format),
      sizeKnown_(sizeKnown) {}

ssize_t Decoding::readSome(void* data, std::size_t bytes, qint64 offset) {
    bool end = false;
    int error = 0;
    const ssize_t n = readShared(data, bytes, offset, end, error);
    if (end) readPastEnd_ = true;
    if (n < 0) readError_ = error;
    return n;
}

ssize_t Decoding::readShared(void* data, std::size_t bytes, qint64 offset, bool& end,
                             int& error) const {
    if (bytes == 0) return 0;
    if (offset >= fileSize_) {
        end = true;
        return 0;
    }
    bytes =
        static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(bytes), fileSize_ - offset));
    if (bytes_) {
        std::memcpy(data, bytes_ + offset, bytes);
        return static_cast<ssize_t>(bytes);
    }
    for (;;) {
        const ssize_t n = ::pread(fd_, data, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n == 0) end = true;  // the file shrank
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
        if (!fitsBudget(budget, name_, width, height, result_)) return false;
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

// The pixels of a picture made by newPicture: a pixel buffer that the
// picture's cleanup lets go. Every store alive is listed, so that
// takePictureBuffer can find the store behind a picture's pixels (QImage
// does not hand its cleanup's data back).
struct PictureStore {
    PixelBuffer pixels;
};

struct PictureStores {
    std::mutex mutex;
    std::vector<PictureStore*> alive;
};

PictureStores& pictureStores() {
    // Never destroyed: a picture may be let go by a static's destructor.
    static PictureStores* stores = new PictureStores;
    return *stores;
}

void releasePictureStore(void* info) {
    auto* store = static_cast<PictureStore*>(info);
    {
        PictureStores& stores = pictureStores();
        const std::lock_guard lock(stores.mutex);
        std::erase(stores.alive, store);
    }
    delete store;
}

}  // namespace

QImage newPicture(int w, int h, QImage::Format format) {
    if (w <= 0 || h <= 0 || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        return QImage(w, h, format);
    try {
        auto store = std::make_unique<PictureStore>();
        store->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        {
            PictureStores& stores = pictureStores();
            const std::lock_guard lock(stores.mutex);
            stores.alive.push_back(store.get());
        }
        PictureStore* const info = store.release();  // the picture's cleanup owns it now
        QImage img(reinterpret_cast<uchar*>(info->pixels.data()), w, h,
                   static_cast<qsizetype>(w) * 4, format, releasePictureStore, info);
        // A null picture has called no cleanup: the store goes here.
        if (img.isNull()) releasePictureStore(info);
        return img;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool takePictureBuffer(QImage& picture, PixelBuffer& into) {
    if (picture.isNull() || !picture.isDetached() || picture.depth() != 32) return false;
    const std::size_t n =
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    if (picture.bytesPerLine() != static_cast<qsizetype>(picture.width()) * 4) return false;
    // constBits() never copies: the pixels are looked up where they lie.
    const auto* bits = reinterpret_cast<const Color*>(picture.constBits());
    PixelBuffer taken;
    {
        PictureStores& stores = pictureStores();
        const std::lock_guard lock(stores.mutex);
        const auto it = std::find_if(stores.alive.begin(), stores.alive.end(),
                                     [bits, n](const PictureStore* s) {
                                         return s->pixels.data() == bits && s->pixels.size() == n;
                                     });
        if (it == stores.alive.end()) return false;
        taken.swap((*it)->pixels);
        stores.alive.erase(it);
    }
    // The picture's cleanup now lets go of an empty store; the pixels stay.
    picture = QImage();
    into.swap(taken);
    return true;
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

namespace {

// Whatever a library or a huge allocation throws ends here, as a message:
// opening a picture never takes the program down.
template <class Decode>
DecodeResult decodeSafely(const QString& name, const Decode& decode) {
    try {
        return decode();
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

}  // namespace

DecodeResult decodePicture(const QString& path, MemoryCheck check) {
    return decodePicture(path, check, {});
}

DecodeResult decodePicture(const QString& path, MemoryCheck check,
                           const std::function<void(QSize)>& sizeKnown, HoldFile hold) {
    return decodeSafely(fileNameOf(path), [&] {
        return decodeFile(path, check, sizeKnown, hold == HoldFile::WhenSmaller);
    });
}

DecodeResult decodePicture(const HeldFile& file) {
    return decodeSafely(file.name, [&file] {
        int orientation = file.orientation;
        return decodeInput(Input{file.name, -1, file.data(), file.size}, MemoryCheck::AlreadyHeld,
                           {}, orientation);
    });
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
