#pragma once

#include <sys/types.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>

#include "platform/Codec.h"
#include "platform/Memory.h"

namespace zolvik {

struct PictureFormat;

// One picture being decoded: the open file, the format its content names,
// the limits it must keep, and what went wrong. The decoders of the format
// table (platform/PictureFormats.cpp) work through it:
//
//   1. read the header and call admit(width, height) before decoding any
//      pixel: it checks the side limit, the ratio of pixels to file bytes
//      and the memory budget, and refuses with the message when one fails;
//   2. decode, reading through readAt() / readSome() (a read at or past the
//      end of the file is noted: the data ends early), handing every
//      library message to report() and marking damage with damaged();
//   3. return the picture in any QImage format (decodePicture shows
//      transparency over white and converts the rest), or a null image
//      after one of the failures below.
//
// A decoder never prints and never throws on bad data; decodePicture turns
// any exception that escapes into a message all the same.
class Decoding {
  public:
    // The file is read through `fd`, or, when `bytes` is given, from its
    // `fileSize` bytes held in memory.
    Decoding(int fd, const unsigned char* bytes, qint64 fileSize, const QString& name,
             MemoryCheck check, const PictureFormat& format,
             const std::function<void(QSize)>& sizeKnown);

    // The open file; -1 when the file's bytes are held in memory. Decoders
    // read through readAt() / readSome(), which serve both.
    int fd() const { return fd_; }
    qint64 fileSize() const { return fileSize_; }
    const QString& name() const { return name_; }
    const PictureFormat& format() const { return format_; }

    // Exactly `bytes` bytes at `offset`; false (and the end noted) when the
    // file holds fewer, false with readError() set on a read error.
    bool readAt(void* data, std::size_t bytes, qint64 offset);
    // Up to `bytes` bytes at `offset`: the number read, 0 at the end of the
    // file (noted when `bytes` > 0), -1 on a read error.
    ssize_t readSome(void* data, std::size_t bytes, qint64 offset);
    // readSome for decoders that read on several threads at once: it
    // changes nothing in the decoding, but sets `end` for a read at or past
    // the end of the file and `error` to the errno of a read error, for the
    // decoder to hand on afterwards (noteEnd(), readFailed()).
    ssize_t readShared(void* data, std::size_t bytes, qint64 offset, bool& end, int& error) const;

    // The picture's size, before any pixel is decoded. False, with the
    // message set, when it is refused. `ratioBounded` is false for a
    // picture whose coding can honestly reach any ratio of pixels to bytes
    // (arithmetic-coded JPEG, lossless WebP): the format's limit on that
    // ratio is then not applied.
    bool admit(qint64 width, qint64 height, bool ratioBounded = true);
    bool admitted() const { return admitted_; }
    // The orientation the picture will be turned to after decoding
    // (platform/Orientation.h): admit() checks, reports and hands on the
    // size the picture will have then; decoders keep giving the stored one.
    void setOrientation(int orientation) { orientation_ = orientation; }
    // For a format whose file is never much larger than its picture (a
    // bitmap: at most `bytesPerPixel` a pixel plus `slack`): false, with
    // the message set, when the file is larger than the largest picture the
    // budget allows could make it, so that it is refused before it is read.
    bool fileWithinBudget(double bytesPerPixel, qint64 slack);

    // A library's own words (an error or a warning): collected for the
    // message, never printed.
    void report(const QString& message) { reports_ << message; }
    const QStringList& reports() const { return reports_; }

    // Failures; each returns a null image for the decoder to hand back.
    QImage damaged(const QString& why = QString());
    // The same with the reason in both languages (the program's own words;
    // a library's words are the same in both messages).
    QImage damaged(const QString& english, const QString& italian);
    QImage incomplete();
    QImage notAPicture();
    QImage outOfMemory();
    QImage readFailed(int errnum);
    // Noted while reading: the decoder asked for data at or past the end.
    void noteEnd() { readPastEnd_ = true; }
    // Reading a header may look past the end; only the decoding counts.
    void forgetEnd() { readPastEnd_ = false; }
    bool readPastEnd() const { return readPastEnd_; }
    int readError() const { return readError_; }

    bool failed() const { return !result_.error.isEmpty(); }
    DecodeResult& result() { return result_; }

  private:
    void fail(const QString& italian, const QString& english);

    int fd_;
    const unsigned char* bytes_;
    qint64 fileSize_;
    QString name_;
    MemoryCheck check_;
    const PictureFormat& format_;
    const std::function<void(QSize)>& sizeKnown_;
    bool admitted_ = false;
    int orientation_ = 1;
    bool readPastEnd_ = false;
    int readError_ = 0;
    QStringList reports_;
    DecodeResult result_;
};

// A file's bytes in order from `at`, read through the decoding in bounded
// pieces (so a huge file never needs a buffer of its size).
class ByteStream {
  public:
    explicit ByteStream(Decoding& d, qint64 at = 0) : d_(d), at_(at) {}
    // False at the end of the file (noted) or on a read error.
    bool next(unsigned char& b) {
        if (pos_ == end_ && !fill()) return false;
        b = buffer_[pos_++];
        return true;
    }
    // Skips `n` bytes; false when that passes the end of the file (noted).
    bool skip(qint64 n);
    // A 16-bit little-endian value.
    bool next16(int& v) {
        unsigned char lo = 0, hi = 0;
        if (!next(lo) || !next(hi)) return false;
        v = lo | (hi << 8);
        return true;
    }

  private:
    bool fill();
    Decoding& d_;
    qint64 at_;
    unsigned char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// A picture of w x h pixels for a decoder to fill. In a 32-bit format its
// pixels are a pixel buffer's (platform/Memory.h: on 2 MiB pages when it is
// large, on pages already faulted in when a block of its size is kept),
// rows w * 4 bytes apart, which takePictureBuffer can take over; other
// formats are plain QImages. Null when memory runs out.
QImage newPicture(int w, int h, QImage::Format format);

// Takes the pixels of a picture of newPicture's over as a buffer, without
// a copy: when `picture` is one that nothing else shares, `into` takes its
// pixels as they lie (w * h 32-bit words, row-major, in the picture's own
// format) and `picture` becomes null. Otherwise false, and nothing changes
// (a picture another QImage shares, or one made elsewhere, is copied by
// whoever needs its pixels).
bool takePictureBuffer(QImage& picture, PixelBuffer& into);

// The decoders, one for each row of the format table.
QImage decodeBmp(Decoding& d);
QImage decodeJpeg(Decoding& d);
QImage decodeGif(Decoding& d);
QImage decodePng(Decoding& d);
QImage decodeTiff(Decoding& d);
QImage decodeWebp(Decoding& d);

// How large JPEG pictures are decoded on several threads: a picture of at
// least `minPixels` pixels whose data is one sequential Huffman-coded scan
// is split into at most `bands` bands of rows, each decoded by a decoder of
// its own that walks the rows above it without turning them into pixels
// (at `skipShare` of the cost of decoding them; the bands are sized by
// it, and are equal at 0). With `topGoesOn` the decoder of the top band
// goes on into the next bands while no other thread has taken them; tests
// switch it off so that every band has its own decoder. Tests and the fuzz
// target lower `minPixels`.
struct JpegBanding {
    qint64 minPixels;
    int bands;
    double skipShare;
    bool topGoesOn;
};
inline constexpr JpegBanding kJpegBandingDefaults{1 << 17, 4, 0.5, true};
JpegBanding jpegBanding();
void setJpegBanding(const JpegBanding& banding);
// How many pictures the process has decoded in bands so far.
std::size_t jpegBandedPictures();

// The general reader of Qt for the formats read through its plugins (GIF,
// TIFF), after the decoder's own checks: reads through the descriptor,
// notes reads past the end, collects the plugin's messages and admits the
// picture's size before decoding.
QImage decodeWithQtReader(Decoding& d, const char* qtFormat);

}  // namespace zolvik
