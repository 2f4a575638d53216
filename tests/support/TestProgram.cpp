/*
 * Converts pictures between row-major colour vectors and the forms the tests need: an RGB32 image,
 * the program's canvas and a decoded file. Both directions walk the rows from the top and each row
 * from the left, so a vector put in and one read back compare element by element.
 */
#include "support/TestProgram.h"

#include <QFile>

#include "platform/Codec.h"

namespace zolvik::test {

QImage imageFromPixels(int w, int h, const std::vector<Color>& colours) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = colours[static_cast<std::size_t>(y) * w + x];
            img.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    return img;
}

void TestProgram::loadPixels(int w, int h, const std::vector<Color>& colours) {
    program->canvas.loadPicture(imageFromPixels(w, h, colours));
    // These sizes are 16-bit, so w and h must not exceed 32767.
    program->m.ImgWidth = static_cast<std::int16_t>(w);
    program->m.ImgHeight = static_cast<std::int16_t>(h);
}

std::vector<Color> pixelsOfFile(const QString& path) {
    const DecodeResult d = decodePicture(path);
    std::vector<Color> out;
    if (!d.ok()) return out;
    for (int y = 0; y < d.image.height(); ++y)
        for (int x = 0; x < d.image.width(); ++x) {
            const QRgb c = d.image.pixel(x, y);
            out.push_back(packColor(qRed(c), qGreen(c), qBlue(c)));
        }
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as a failure too, not only a failed open.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "(missing)";
    return f.readAll();
}

}  // namespace zolvik::test
