/*
 * Builds small picture files in memory that carry a stored orientation. The Exif structure is laid
 * out byte by byte and then spliced into a JPEG or WebP that Qt's writer has just encoded, so the
 * pixels come from the codec and only the metadata is made by hand. The TIFF takes no such block:
 * libtiff writes the tag into a temporary file, whose bytes are read back.
 */
#include "support/OrientedPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryFile>
#include <vector>

#include <tiffio.h>

namespace zolvik::test {

namespace {

// Writes the low `bytes` bytes of v and drops the rest; `bytes` must not exceed 4, as a wider
// shift is undefined. For 274 in two bytes, big-endian gives 01 12 and little-endian 12 01.
void put(QByteArray& b, std::uint32_t v, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        b.append(static_cast<char>((v >> shift) & 0xFF));
    }
}

QByteArray encoded(const QImage& picture, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(picture);
    return bytes;
}

}  // namespace

QByteArray exifBlock(int orientation, bool bigEndian) {
    QByteArray b(bigEndian ? "MM" : "II");
    put(b, 42, 2, bigEndian);
    put(b, 8, 4, bigEndian);  // the first directory right after the header
    // Must equal the number of entries appended below: a reader steps 12 bytes for each to reach
    // the next-directory offset.
    const int entries = orientation ? 2 : 1;
    put(b, static_cast<std::uint32_t>(entries), 2, bigEndian);
    // Make, ASCII, 4 bytes held in the entry.
    put(b, 0x010F, 2, bigEndian);
    put(b, 2, 2, bigEndian);
    put(b, 4, 4, bigEndian);
    b.append("Cam", 4);
    if (orientation) {
        // Entries go in ascending tag order, so 274 follows 0x010F (271).
        put(b, 274, 2, bigEndian);
        put(b, 3, 2, bigEndian);  // SHORT
        put(b, 1, 4, bigEndian);
        // A SHORT fills the front of the four-byte value field in either byte order, so the
        // padding comes second: big-endian 6 is 00 06 00 00.
        put(b, static_cast<std::uint32_t>(orientation), 2, bigEndian);
        put(b, 0, 2, bigEndian);
    }
    put(b, 0, 4, bigEndian);  // no next directory
    return b;
}

QByteArray jpegWithExif(const QImage& picture, const QByteArray& exif) {
    QByteArray jpeg = encoded(picture.convertToFormat(QImage::Format_RGB32), "jpeg", 100);
    if (exif.isEmpty() || jpeg.size() < 2) return jpeg;
    QByteArray app1("\xFF\xE1", 2);
    // The length counts itself, the six identifier bytes and the block, but not the marker, and is
    // big-endian whatever order `exif` uses: a block of 38 bytes gives 46.
    put(app1, static_cast<std::uint32_t>(2 + 6 + exif.size()), 2, true);
    app1.append("Exif\0\0", 6);
    app1.append(exif);
    // Behind the writer's JFIF segment, as cameras' files put it first.
    qsizetype at = 2;
    // The length at offset 4 counts itself, so the next segment starts at 4 plus that length: 16
    // gives 20.
    if (jpeg.size() > 6 && static_cast<unsigned char>(jpeg[3]) == 0xE0)
        at = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    return jpeg.insert(at, app1);
}

QByteArray webpWithExif(const QImage& picture, const QByteArray& exif) {
    const QByteArray plain = encoded(picture.convertToFormat(QImage::Format_RGB32), "webp", 100);
    if (exif.isEmpty() || plain.size() < 12) return plain;
    QByteArray chunks("VP8X");
    put(chunks, 10, 4, false);
    chunks.append(static_cast<char>(0x08));  // an EXIF chunk follows
    chunks.append(QByteArray(3, '\0'));
    // Stored less one in 24 bits: a width of 640 is written as 639.
    put(chunks, static_cast<std::uint32_t>(picture.width() - 1), 3, false);
    put(chunks, static_cast<std::uint32_t>(picture.height() - 1), 3, false);
    chunks.append(plain.mid(12));  // the image chunk as the writer made it
    chunks.append("EXIF");
    put(chunks, static_cast<std::uint32_t>(exif.size()), 4, false);
    chunks.append(exif);
    // The pad byte keeps chunks at even offsets; the EXIF size leaves it out, while the RIFF size
    // below includes it.
    if (exif.size() % 2) chunks.append('\0');
    QByteArray file("RIFF");
    put(file, static_cast<std::uint32_t>(4 + chunks.size()), 4, false);
    return file + "WEBP" + chunks;
}

QByteArray tiffWithOrientation(const QImage& picture, int orientation, bool separatePlanes) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QTemporaryFile file;
    if (!file.open()) return {};
    const QByteArray name = QFile::encodeName(file.fileName());
    TIFF* t = TIFFOpen(name.constData(), "w");
    if (!t) return {};
    const int w = rgb.width(), h = rgb.height();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG,
                 separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    if (orientation) TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    for (int plane = 0; plane < (separatePlanes ? 3 : 1); ++plane)
        for (int y = 0; y < h; ++y) {
            const uchar* in = rgb.constScanLine(y);
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    if (separatePlanes && ch != plane) continue;
                    const auto i = static_cast<std::size_t>(separatePlanes ? x : x * 3 + ch);
                    row[i] = in[x * 3 + ch];
                }
            TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y),
                              static_cast<std::uint16_t>(plane));
        }
    // Closing writes the directory, so it has to come before the file is read back.
    TIFFClose(t);
    QFile back(file.fileName());
    return back.open(QIODevice::ReadOnly) ? back.readAll() : QByteArray();
}

}  // namespace zolvik::test
