// Standing a photo upright: the turn of a decoded picture for its stored
// orientation at 12 and 48 megapixels, against a plain copy of the same
// picture on the same threads, and the opening of a tagged JPEG against
// the same JPEG without the tag.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstring>

#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/Orientation.h"
#include "platform/Parallel.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

QImage noisyPicture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28);
            line[x] =
                qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x + y) / 64 + n) & 0xFF);
        }
    }
    return img;
}

void turnSizes(benchmark::internal::Benchmark* b) {
    for (const int orientation : {3, 6, 8})
        for (const auto& [w, h] : {std::pair{4000, 3000}, std::pair{8000, 6000}})
            b->Args({w, h, orientation});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The turn alone: a fresh picture written from the decoded one.
void BM_OrientTurn(benchmark::State& state) {
    const QImage picture =
        noisyPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const QImage upright = orientedPicture(picture, static_cast<int>(state.range(2)));
        if (upright.isNull()) state.SkipWithError("no memory for the turn");
        benchmark::DoNotOptimize(upright.constBits());
    }
}
BENCHMARK(BM_OrientTurn)->Apply(turnSizes);

// The floor: a fresh picture of the same size filled by a row copy, on the
// same threads in the same parts.
void BM_OrientCopyFloor(benchmark::State& state) {
    const QImage picture =
        noisyPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        QImage copy(picture.size(), picture.format());
        parallelFor(static_cast<std::size_t>(picture.height()), 64,
                    [&](std::size_t y0, std::size_t y1) {
                        for (std::size_t y = y0; y < y1; ++y)
                            std::memcpy(copy.scanLine(static_cast<int>(y)),
                                        picture.constScanLine(static_cast<int>(y)),
                                        static_cast<std::size_t>(picture.bytesPerLine()));
                    });
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_OrientCopyFloor)
    ->Args({4000, 3000})
    ->Args({8000, 6000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opening a quality-90 JPEG into the canvas with Orientation 1 (nothing
// to do) or 6 (turned a quarter clockwise) in its Exif block.
void BM_OpenTaggedJpeg(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(noisyPicture(w, h));
    }
    // An APP1 "Exif" segment with a little-endian directory holding the tag.
    const auto orientation = static_cast<char>(state.range(2));
    const char tiff[] = {'I', 'I', 42, 0, 8, 0,           0, 0, 1, 0, 0x12, 1, 3,
                         0,   1,   0,  0, 0, orientation, 0, 0, 0, 0, 0,    0, 0};
    QByteArray app1("\xFF\xE1", 2);
    app1.append(static_cast<char>(0));
    app1.append(static_cast<char>(2 + 6 + sizeof tiff));
    app1.append("Exif\0\0", 6);
    app1.append(tiff, sizeof tiff);
    jpeg.insert(2, app1);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("photo.jpg")));
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        state.SkipWithError("could not write the JPEG");
    file.close();
    jpeg.clear();
    Canvas c;
    for (auto _ : state) {
        const DecodeResult r = decodePicture(file.fileName());
        if (!r.ok() || !c.loadPicture(r.image)) state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_OpenTaggedJpeg)
    ->Args({4000, 3000, 1})
    ->Args({4000, 3000, 6})
    ->Args({8000, 6000, 1})
    ->Args({8000, 6000, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zolvik::bench
