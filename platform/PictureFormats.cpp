#include "platform/PictureFormats.h"

#include <QCoreApplication>
#include <cstring>

#include "platform/Decoding.h"

namespace zolvik {

namespace {

bool startsWith(const unsigned char* head, std::size_t size, const char* magic, std::size_t n,
                std::size_t at = 0) {
    return size >= at + n && std::memcmp(head + at, magic, n) == 0;
}

bool isBmp(const unsigned char* h, std::size_t n) {
    return startsWith(h, n, "BM", 2);
}
bool isJpeg(const unsigned char* h, std::size_t n) {
    return startsWith(h, n, "\xFF\xD8", 2);
}
bool isGif(const unsigned char* h, std::size_t n) {
    return startsWith(h, n, "GIF87a", 6) || startsWith(h, n, "GIF89a", 6);
}
bool isPng(const unsigned char* h, std::size_t n) {
    return startsWith(h, n, "\x89PNG\r\n\x1A\n", 8);
}
bool isTiff(const unsigned char* h, std::size_t n) {
    return startsWith(h, n, "II\x2A\x00", 4) || startsWith(h, n, "MM\x00\x2A", 4);
}
bool isWebp(const unsigned char* h, std::size_t n) {
    return startsWith(h, n, "RIFF", 4) && startsWith(h, n, "WEBP", 4, 8);
}

// The ratio limits, in pixels per byte of file:
// - BMP: a run-length code gives at most 255 pixels for its 2 bytes;
//   plain rows must all be in the file anyway (1 bit a pixel at least).
// - JPEG (Huffman coding): every 8 x 8 block of the most finely sampled
//   component costs at least one bit in the first scan of its DC values.
// - GIF: an LZW code of 12 bits (1.5 bytes) stands for at most 4096 pixels.
// - PNG: deflate codes at most 258 bytes in 2 bits (1032 to 1), and a byte
//   of filtered rows holds at most 8 pixels.
// - WebP, lossy: each macroblock of 16 x 16 pixels costs more than a bit
//   in its prediction modes; lossless WebP can code a plain picture in no
//   bits a pixel, so its pictures are not limited.
// - TIFF: its fax and LZW codings of a one-bit picture honestly reach tens
//   of thousands of pixels a byte: no limit.
constexpr PictureFormat kFormats[] = {
    {"bmp",
     "BMP",
     "image/bmp",
     {"bmp", "dib", nullptr, nullptr},
     true,
     isBmp,
     decodeBmp,
     128,
     {true, nullptr, -1, -1, nullptr}},
    {"jpeg",
     "JPEG",
     "image/jpeg",
     {"jpg", "jpeg", "jpe", "jfif"},
     true,
     isJpeg,
     decodeJpeg,
     512,
     {true, "jpeg", -1, -1, nullptr}},
    {"gif",
     "GIF",
     "image/gif",
     {"gif", nullptr, nullptr, nullptr},
     true,
     isGif,
     decodeGif,
     3000,
     {}},
    {"png",
     "PNG",
     "image/png",
     {"png", nullptr, nullptr, nullptr},
     false,
     isPng,
     decodePng,
     8256,
     {true, "png", -1, -1, nullptr}},
    {"tiff",
     "TIFF",
     "image/tiff",
     {"tif", "tiff", nullptr, nullptr},
     false,
     isTiff,
     decodeTiff,
     0,
     {true, "tiff", -1, 1, "with LZW"}},
    {"webp",
     "WebP",
     "image/webp",
     {"webp", nullptr, nullptr, nullptr},
     false,
     isWebp,
     decodeWebp,
     2048,
     {true, "webp", 100, -1, "lossless"}},
};

bool names(const PictureFormat& f, const QString& text) {
    const QString t = text.toLower();
    if (t == QLatin1String(f.word)) return true;
    for (const char* e : f.endings)
        if (e && t == QLatin1String(e)) return true;
    return false;
}

// "a, b, c lastJoin d"
QString joined(const QStringList& items, const QString& lastJoin) {
    if (items.size() <= 1) return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
           QLatin1Char(' ') + lastJoin + QLatin1Char(' ') + items.last();
}

// "*.jpg", "*.jpeg", ...: the format's endings as dialog patterns.
QStringList patternsOf(const PictureFormat& f) {
    QStringList patterns;
    for (const char* e : f.endings)
        if (e) patterns << QStringLiteral("*.") + QLatin1String(e);
    return patterns;
}

QString capitalised(const char* ending) {
    QString e = QString::fromLatin1(ending);
    e[0] = e[0].toUpper();
    return e;
}

}  // namespace

std::span<const PictureFormat> pictureFormats() {
    return kFormats;
}

const PictureFormat* formatOfContent(const unsigned char* head, std::size_t size) {
    for (const PictureFormat& f : kFormats)
        if (f.recognise(head, size)) return &f;
    return nullptr;
}

const PictureFormat* formatNamed(const QString& wordOrEnding) {
    for (const PictureFormat& f : kFormats)
        if (names(f, wordOrEnding)) return &f;
    return nullptr;
}

const PictureFormat* writtenFormatNamed(const QString& wordOrEnding) {
    const PictureFormat* f = formatNamed(wordOrEnding);
    return f && f->writer.writes ? f : nullptr;
}

QString formatLabels(const QString& lastJoin) {
    QStringList labels;
    for (const PictureFormat& f : kFormats) labels << QString::fromLatin1(f.label);
    return joined(labels, lastJoin);
}

QString writtenFormatWords() {
    QStringList words;
    for (const PictureFormat& f : kFormats)
        if (f.writer.writes) words << QString::fromLatin1(f.endings[0]);
    return joined(words, QStringLiteral("or"));
}

QString encodedEndings() {
    QStringList endings;
    for (const PictureFormat& f : kFormats)
        if (f.writer.writes && f.writer.encoder)
            endings << QLatin1Char('.') + QString::fromLatin1(f.endings[0]);
    return joined(endings, QStringLiteral("or"));
}

QString writerNotes() {
    QStringList notes;
    for (const PictureFormat& f : kFormats)
        if (f.writer.writes && f.writer.note)
            notes << QString::fromLatin1(f.label) + QLatin1Char(' ') +
                         QString::fromLatin1(f.writer.note);
    return notes.join(QStringLiteral(", "));
}

QString openDialogFilter() {
    QStringList all;
    QString entries;
    for (const bool classic : {true, false}) {
        QString description;
        QStringList patterns;
        for (const PictureFormat& f : kFormats) {
            if (f.classic != classic) continue;
            description += QStringLiteral("(*.") + capitalised(f.endings[0]) + QStringLiteral(") ");
            patterns << patternsOf(f);
        }
        all << patterns;
        entries +=
            description + QLatin1Char('|') + patterns.join(QLatin1Char(';')) + QLatin1Char('|');
    }
    return QCoreApplication::translate("FileDialog", "Tutte le immagini") + QLatin1Char('|') +
           all.join(QLatin1Char(';')) + QLatin1Char('|') + entries;
}

QString saveDialogFilter() {
    QString filter;
    for (const PictureFormat& f : kFormats) {
        if (!f.writer.writes) continue;
        const QString description =
            f.writer.encoder ? QString::fromLatin1(f.label) : QStringLiteral("Bitmap");
        filter += description + QStringLiteral(" (*.") + QLatin1String(f.endings[0]) +
                  QStringLiteral(")|") + patternsOf(f).join(QLatin1Char(';')) + QLatin1Char('|');
    }
    return filter;
}

}  // namespace zolvik
