/*
 * Makes test pictures whose exact structure matters, in two ways. Bitmaps, GIFs and WebP headers
 * are packed by hand from little-endian fields, while progressive JPEGs and TIFFs go through
 * libjpeg and libtiff, the TIFFs by way of a temporary file. Both TIFF makers share one writer and
 * take their samples from one formula, so a test can work out the expected value of a pixel
 * without decoding anything. The makers keep no state between calls.
 */
#include "support/PictureMakers.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}
#include <tiffio.h>

namespace zolvik::test {

QImage overWhite(const QImage& picture) {
    // A null picture has no alpha channel and so leaves here, before a painter would be started on
    // an empty image.
    if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

namespace {

void le16(QByteArray& b, std::uint32_t v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}
void le32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void le24(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 3; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray bitmapFile(int width, int height, int bits, int compression,
                      const std::vector<std::uint32_t>& palette,
                      const std::vector<std::uint32_t>& pixels,
                      const std::vector<std::uint32_t>& masks) {
    // Rows are padded to a multiple of four bytes: three pixels of 16 bits need 6 bytes and take
    // 8.
    const int rowBytes = (width * bits + 31) / 32 * 4;
    QByteArray rows;
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixels[static_cast<std::size_t>(y * width + x)];
            if (bits < 8) {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 is shifted by 4 and
                // x = 1 by 0. A value wider than `bits` would spill into its neighbour.
                row[bit / 8] = static_cast<char>(row[bit / 8] | (v << (8 - bits - bit % 8)));
            } else {
                for (int i = 0; i < bits / 8; ++i)
                    row[x * bits / 8 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
            }
        }
        rows += row;
    }
    QByteArray extra;
    // Masks directly follow the 40-byte header and the palette comes after them. Written
    // little-endian, 0x00RRGGBB becomes the blue, green, red, zero order of a bitmap palette.
    for (std::uint32_t m : masks) le32(extra, m);
    for (std::uint32_t c : palette) le32(extra, c);
    // The pixels start after both headers and the tables: with two palette colours and no masks,
    // 14 + 40 + 8 = 62.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(extra.size());
    QByteArray b("BM");
    le32(b, offset + static_cast<std::uint32_t>(rows.size()));
    le32(b, 0);
    le32(b, offset);
    le32(b, 40);
    le32(b, static_cast<std::uint32_t>(width));
    le32(b, static_cast<std::uint32_t>(height));
    le16(b, 1);
    le16(b, static_cast<std::uint32_t>(bits));
    le32(b, static_cast<std::uint32_t>(compression));
    le32(b, static_cast<std::uint32_t>(rows.size()));
    le32(b, 2835);
    le32(b, 2835);
    le32(b, static_cast<std::uint32_t>(palette.size()));
    le32(b, 0);
    return b + extra + rows;
}

QByteArray gifWithPixels(int pixels) {
    QByteArray b("GIF89a");
    le16(b, 8);
    le16(b, 8);
    b.append(static_cast<char>(0x80));  // a global table of 2 colours
    b.append('\0');
    b.append('\0');
    b.append(QByteArray::fromHex("000000ffffff"));
    b.append(',');
    le16(b, 0);
    le16(b, 0);
    le16(b, 8);
    le16(b, 8);
    b.append('\0');
    // GIF allows no code size below 2, even for two colours. Clear is then 1 << 2, end follows it,
    // and 6 is the first free table entry.
    const int minCodeSize = 2, clear = 4, end = 5;
    b.append(static_cast<char>(minCodeSize));
    // Literal codes only, the code width growing as the table fills.
    std::vector<int> codes{clear};
    for (int i = 0; i < pixels; ++i) codes.push_back(i % 2);
    codes.push_back(end);
    QByteArray data;
    std::uint32_t acc = 0;
    int bitCount = 0, width = minCodeSize + 1, next = end + 1;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Codes are packed from the lowest bit up. At most 7 bits are left over from the previous
        // round and a code has at most 12, so 32 bits are enough.
        acc |= static_cast<std::uint32_t>(codes[i]) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            data.append(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            bitCount -= 8;
        }
        // Every code after the first literal adds a table entry.
        if (i >= 2 && codes[i] != end && next < 4096) {
            // Keeps in step with the decoder's table: the second and third literals raise `next`
            // from 6 to 8, so the codes after them are 4 bits wide instead of 3. At 4096 the table
            // is full and the width stays at 12.
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
    }
    if (bitCount > 0) data.append(static_cast<char>(acc & 0xFF));
    // A block's length is a single byte, hence the cut at 255; the zero length written after the
    // loop ends the data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        b.append(static_cast<char>(block.size()));
        b.append(block);
    }
    b.append('\0');
    b.append(';');
    return b;
}

QByteArray progressiveJpeg(int passes) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});  // the DC values
    // The last two numbers are the bit positions of successive approximation. With two passes this
    // scan holds back the lowest bit, and the next loop sends it; with one pass it sends full
    // precision.
    for (int k = 1; k <= 63; ++k) script.push_back({1, {0, 0, 0, 0}, k, k, 0, passes - 1});
    for (int k = 1; passes == 2 && k <= 63; ++k) script.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});
    // The library keeps this pointer until compression ends, so the script must be complete by now
    // and must not grow afterwards. Setting the defaults later would clear it.
    c.scan_info = script.data();
    c.num_scans = static_cast<int>(script.size());
    jpeg_start_compress(&c, TRUE);
    unsigned char row[16];
    for (int y = 0; y < 16; ++y) {
        // Covers 0 to 255 without wrapping, as the last pixel is 15 * 16 + 15.
        for (int x = 0; x < 16; ++x) row[x] = static_cast<unsigned char>(x * 16 + y);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    // The memory destination allocated this buffer with malloc and destroying the compressor does
    // not release it, so it is freed once its bytes are copied.
    std::free(out);
    return bytes;
}

namespace {

// An 8-bit RGB TIFF written with libtiff: JPEG-compressed (YCbCr inside,
// RGB outside) or plain, its samples interleaved or in separate planes;
// with `endEarly`, an end-of-image marker halfway through its JPEG data.
QByteArray rgbTiffFile(int width, int height, bool jpeg, bool separatePlanes, bool endEarly) {
    QTemporaryFile file;
    if (!file.open()) return {};
    const QByteArray name = QFile::encodeName(file.fileName());
    TIFF* t = TIFFOpen(name.constData(), "w");
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG,
                 separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (jpeg) {
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        // This setting belongs to the JPEG codec, so the compression must be chosen first. It lets
        // the rows go in as RGB while libtiff converts them to YCbCr.
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // One strip holds the whole picture, or a whole plane, so strip 0 below is all the data of an
    // interleaved file.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int plane = 0; plane < (separatePlanes ? 3 : 1); ++plane)
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int channel = separatePlanes ? plane : ch;
                    const auto i = static_cast<std::size_t>(separatePlanes ? x : x * 3 + ch);
                    row[i] = tiffSample(x, y, channel);
                }
            TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y),
                              static_cast<std::uint16_t>(plane));
        }
    TIFFClose(t);
    QFile back(file.fileName());
    if (!back.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = back.readAll();
    if (endEarly) {
        TIFF* r = TIFFOpen(name.constData(), "r");
        if (!r) return {};
        toff_t* offsets = nullptr;
        toff_t* counts = nullptr;
        if (TIFFGetField(r, TIFFTAG_STRIPOFFSETS, &offsets) &&
            TIFFGetField(r, TIFFTAG_STRIPBYTECOUNTS, &counts)) {
            // The arrays belong to the open TIFF and must be used before it is closed. An offset
            // of 8 and a count of 1000 put the marker FF D9 at bytes 508 and 509, in the copy in
            // memory only.
            const auto at = static_cast<qsizetype>(offsets[0] + counts[0] / 2);
            bytes[at] = static_cast<char>(0xFF);
            bytes[at + 1] = static_cast<char>(0xD9);
        }
        TIFFClose(r);
    }
    return bytes;
}

}  // namespace

unsigned char tiffSample(int x, int y, int channel) {
    // The cast keeps the low eight bits: red at x = 30, y = 0 is 270 and becomes 14.
    return static_cast<unsigned char>(channel == 0 ? x * 9 + y : channel == 1 ? y * 11 : x ^ y);
}

QByteArray jpegTiff(int width, int height, bool endEarly) {
    return rgbTiffFile(width, height, true, false, endEarly);
}

QByteArray rgbTiff(int width, int height, bool separatePlanes) {
    return rgbTiffFile(width, height, false, separatePlanes, false);
}

QByteArray animatedWebpHeader(int width, int height) {
    QByteArray chunks("VP8X");
    le32(chunks, 10);
    chunks.append(static_cast<char>(0x02));  // animation
    chunks.append(QByteArray(3, '\0'));
    le24(chunks, static_cast<std::uint32_t>(width - 1));
    le24(chunks, static_cast<std::uint32_t>(height - 1));
    chunks.append("ANIM");
    le32(chunks, 6);
    le32(chunks, 0xFFFFFFFF);
    le16(chunks, 0);
    QByteArray b("RIFF");
    // Counts "WEBP" and both chunks but not the first eight bytes: 4 + 18 + 14 = 36. No frame
    // follows.
    le32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    return b + "WEBP" + chunks;
}

bool writeSparseFile(const QString& path, const QByteArray& head, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool ok =
        ::write(fd, head.constData(), static_cast<std::size_t>(head.size())) == head.size() &&
        ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    // The close stands first so that it also runs after a failed write.
    return ::close(fd) == 0 && ok;
}

}  // namespace zolvik::test
