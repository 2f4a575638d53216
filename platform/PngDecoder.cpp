// PNG through libpng, into the same QImage formats and colour tables as
// Qt's own reader, so that every picture keeps its pixels (16-bit channels
// exact, transparency over white, palettes and greys as before); libpng's
// errors come to the decoding instead of stderr.
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>
#include <QImage>

#include "platform/Decoding.h"
#include "platform/Memory.h"

namespace zolvik {

namespace {

struct Reading {
    Decoding* decoding;
    qint64 at;
    bool readingEnd;
    std::jmp_buf* jump;
};

void readData(png_structp png, png_bytep data, png_size_t length) {
    auto* r = static_cast<Reading*>(png_get_io_ptr(png));
    Decoding& d = *r->decoding;
    if (r->readingEnd && length == 4 && d.fileSize() - r->at < 4) {
        // A file that lacks the last four bytes (the end chunk's CRC) is
        // taken as whole, as Qt's reader took it.
        static const png_byte endCrc[4] = {0xAE, 0x42, 0x60, 0x82};
        std::memcpy(data, endCrc, 4);
        r->at = d.fileSize();
        return;
    }
    if (!d.readAt(data, length, r->at)) png_error(png, "Read Error");
    r->at += static_cast<qint64>(length);
}

void error(png_structp png, png_const_charp message) {
    auto* r = static_cast<Reading*>(png_get_error_ptr(png));
    r->decoding->report(QStringLiteral("libpng error: %1").arg(QString::fromLatin1(message)));
    std::longjmp(*r->jump, 1);
}

// libpng's warnings (an unknown colour profile, an ancillary chunk's bad
// checksum) are about parts that do not change the pixels: dropped, as Qt's
// reader dropped them.
void warning(png_structp, png_const_charp) {}

// The transformations and the QImage format of Qt's reader for each kind
// of PNG.
bool setUp(QImage& image, png_structp png, png_infop info) {
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    png_set_interlace_handling(png);
    png_bytep transAlpha = nullptr;
    png_color_16p transColour = nullptr;
    int transCount = 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    const auto allocate = [&image, &size](QImage::Format f) {
        image = newPicture(size.width(), size.height(), f);
        return !image.isNull();
    };

    if (type == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1 && png_get_channels(png, info) == 1) {
            png_set_invert_mono(png);
            png_read_update_info(png, info);
            if (!allocate(QImage::Format_Mono)) return false;
            image.setColorCount(2);
            image.setColor(1, qRgb(0, 0, 0));
            image.setColor(0, qRgb(255, 255, 255));
            if (png_get_tRNS(png, info, &transAlpha, &transCount, &transColour) && transColour) {
                const int g = transColour->gray;
                if (g == 0)
                    image.setColor(1, qRgba(0, 0, 0, 0));
                else if (g == 1)
                    image.setColor(0, qRgba(255, 255, 255, 0));
            }
        } else if (depth == 16 && png_get_channels(png, info) == 1 &&
                   !png_get_valid(png, info, PNG_INFO_tRNS)) {
            if (!allocate(QImage::Format_Grayscale16)) return false;
            png_read_update_info(png, info);
            png_set_swap(png);
        } else if (depth == 16) {
            const bool mask = png_get_valid(png, info, PNG_INFO_tRNS);
            if (!mask)
                png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
            else
                png_set_expand(png);
            png_set_gray_to_rgb(png);
            if (!allocate(mask ? QImage::Format_RGBA64 : QImage::Format_RGBX64)) return false;
            png_read_update_info(png, info);
            png_set_swap(png);
        } else if (depth == 8 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_set_expand(png);
            if (!allocate(QImage::Format_Grayscale8)) return false;
            png_read_update_info(png, info);
        } else {
            if (depth < 8) png_set_packing(png);
            const int colours = depth < 8 ? 1 << depth : 256;
            png_read_update_info(png, info);
            if (!allocate(QImage::Format_Indexed8)) return false;
            image.setColorCount(colours);
            for (int i = 0; i < colours; ++i) {
                const int c = i * 255 / (colours - 1);
                image.setColor(i, qRgba(c, c, c, 0xff));
            }
            if (png_get_tRNS(png, info, &transAlpha, &transCount, &transColour) && transColour) {
                const int g = transColour->gray;
                if (g < colours) image.setColor(g, 0);
            }
        }
    } else if (type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &paletteSize) &&
               paletteSize <= 256) {
        if (depth != 1) png_set_packing(png);
        png_read_update_info(png, info);
        png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
        const QImage::Format f = depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
        if (!allocate(f)) return false;
        png_get_PLTE(png, info, &palette, &paletteSize);
        image.setColorCount(f == QImage::Format_Mono ? 2 : paletteSize);
        int i = 0;
        if (png_get_tRNS(png, info, &transAlpha, &transCount, &transColour) && transAlpha) {
            for (; i < transCount; ++i)
                image.setColor(
                    i, qRgba(palette[i].red, palette[i].green, palette[i].blue, transAlpha[i]));
        }
        for (; i < paletteSize; ++i)
            image.setColor(i, qRgba(palette[i].red, palette[i].green, palette[i].blue, 0xff));
        png_set_bgr(png);
    } else if (depth == 16 && !(type & PNG_COLOR_MASK_PALETTE)) {
        QImage::Format f = QImage::Format_RGBA64;
        if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
            f = QImage::Format_RGBX64;
        }
        if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (!allocate(f)) return false;
        png_read_update_info(png, info);
        png_set_swap(png);
    } else {
        if (depth == 16) png_set_strip_16(png);
        png_set_expand(png);
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        QImage::Format f = QImage::Format_ARGB32;
        if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            f = QImage::Format_RGB32;
        }
        if (!allocate(f)) return false;
        png_set_bgr(png);
        png_read_update_info(png, info);
    }
    return true;
}

// The steps libpng may leave by longjmp; the picture and the row table live
// in the caller.
__attribute__((noinline)) bool readSteps(png_structp png, png_infop info, png_infop endInfo,
                                         Reading* r, QImage* out, std::vector<png_bytep>* rows) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    if (!r->decoding->admit(width, height)) return false;
    if (!setUp(*out, png, info)) {
        r->decoding->outOfMemory();
        return false;
    }
    uchar* const data = out->bits();
    adviseHugePages(data, static_cast<std::size_t>(out->sizeInBytes()));
    const qsizetype stride = out->bytesPerLine();
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = data + y * stride;
    png_read_image(png, rows->data());
    if (type == PNG_COLOR_TYPE_PALETTE && out->format() == QImage::Format_Indexed8) {
        // Indices past the palette become its first colour, as in Qt's
        // reader.
        const int colours = out->colorCount();
        for (png_uint_32 y = 0; y < height; ++y) {
            uchar* p = data + y * stride;
            for (png_uint_32 x = 0; x < width; ++x)
                if (p[x] >= colours) p[x] = 0;
        }
    }
    r->readingEnd = true;
    png_read_end(png, endInfo);
    return true;
}

bool readGuarded(png_structp png, png_infop info, png_infop endInfo, Reading* r, QImage* out,
                 std::vector<png_bytep>* rows) {
    if (setjmp(*r->jump)) return false;
    return readSteps(png, info, endInfo, r, out, rows);
}

}  // namespace

QImage decodePng(Decoding& d) {
    std::jmp_buf jump;
    Reading r{&d, 0, false, &jump};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, error, warning);
    if (!png) return d.outOfMemory();
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // Files whose deflate window is set too small decode, as in Qt's reader.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
#ifdef PNG_HANDLE_AS_UNKNOWN_SUPPORTED
    // The chunks that leave the pixels as they are (texts, colour profiles,
    // dates, ...) are skipped unread: libpng allocates what such a chunk
    // claims, gigabytes in a file of a few hundred bytes, with only a
    // warning over its limit. Only the header, palette, transparency, data
    // and end chunks are read.
    static const png_byte kSkipped[] =
        "tEXt\0zTXt\0iTXt\0iCCP\0eXIf\0sPLT\0tIME\0pCAL\0"
        "sCAL\0hIST\0bKGD\0pHYs\0oFFs\0sBIT\0gAMA\0cHRM\0sRGB";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped,
                                static_cast<int>(sizeof kSkipped / 5));
#endif
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!info || !endInfo) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return d.outOfMemory();
    }
    png_set_read_fn(png, &r, readData);
    QImage img;
    std::vector<png_bytep> rows;
    const bool ok = readGuarded(png, info, endInfo, &r, &img, &rows);
    png_destroy_read_struct(&png, &info, &endInfo);
    if (!ok) return {};
    return img;
}

}  // namespace zolvik
