#include "support/TestProgram.h"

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
    program->m.ImgWidth = static_cast<std::int16_t>(w);
    program->m.ImgHeight = static_cast<std::int16_t>(h);
}

}  // namespace zolvik::test
