// The platform operations every effect and history step leans on: Read and
// Set pixel (whole and fractional coordinates), Save image, decoding a
// picture into the canvas, the random source and the clock.
#include <QTemporaryDir>
#include <QTime>

#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Decoding.h"
#include "platform/Random.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

void BM_MirrorFloorRef(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) mirrorFloor(b.p());
}
BENCHMARK(BM_MirrorFloorRef)->Apply(pictureSizes);

// One read and one set per pixel through the bounds-checked accessors,
// over the picture plus the extra column and row the effects visit.
void BM_ReadSetPixel(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Canvas& c = b.p().canvas;
    const int w = c.width(), h = c.height();
    for (auto _ : state) {
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x) c.setPixel(w - 1 - x, y, c.readPixel(x, y));
        benchmark::DoNotOptimize(c.pixels().data());
    }
}
BENCHMARK(BM_ReadSetPixel)->Apply(pictureSizes);

// The same with single-precision coordinates (floor rule).
void BM_ReadSetPixelAt(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Canvas& c = b.p().canvas;
    const int w = c.width(), h = c.height();
    for (auto _ : state) {
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                c.setPixelAt(static_cast<float>(w - 1 - x) + 0.5f, static_cast<float>(y),
                             c.readPixelAt(static_cast<float>(x) + 0.25f, static_cast<float>(y)));
        benchmark::DoNotOptimize(c.pixels().data());
    }
}
BENCHMARK(BM_ReadSetPixelAt)->Apply(pictureSizes);

// Save image: a 24-bit bitmap written atomically (the backup before every
// effect, "elabor.tmp" at every refresh).
void BM_SaveBitmap(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("temp.bml"));
    for (auto _ : state)
        if (!saveBitmap(b.p().canvas, path)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveBitmap)->Apply(pictureSizes);

// Load picture from that bitmap (Annulla, Ripristina).
void BM_DecodeIntoCanvas(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("temp.bml"));
    saveBitmap(b.p().canvas, path);
    Canvas c;
    for (auto _ : state) {
        const DecodeResult r = decodePicture(path);
        if (!r.ok() || !c.loadPicture(r.image)) state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_DecodeIntoCanvas)->Apply(pictureSizes);

// Opening a photograph: a JPEG of quality 90 (smooth gradients under
// photographic noise) decoded and taken into the canvas, at 12 and 48
// megapixels.
void BM_DecodeJpegIntoCanvas(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    QImage photo(w, h, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28);
            line[x] =
                qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x + y) / 64 + n) & 0xFF);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    if (!photo.save(path, "jpeg", 90)) state.SkipWithError("could not write the JPEG");
    photo = QImage();
    Canvas c;
    for (auto _ : state) {
        const DecodeResult r = decodePicture(path);
        if (!r.ok() || !c.loadPicture(r.image)) state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_DecodeJpegIntoCanvas)
    ->Args({4000, 3000})
    ->Args({8000, 6000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Decoding a quality-90 4:2:0 JPEG alone, w x 3/4 w from 0.05 to 12 MP,
// in one pass (second argument 1) and in at most that many bands on
// several threads: where the bands start to pay for their threads and
// their repeated walks, and how many pay.
void BM_DecodeJpegBands(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
    QImage photo(w, h, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 27);
            line[x] =
                qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x ^ y) / 8 + n) & 0xFF);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    if (!photo.save(path, "jpeg", 90)) state.SkipWithError("could not write the JPEG");
    photo = QImage();
    const JpegBanding saved = jpegBanding();
    JpegBanding banding = saved;
    banding.minPixels = 1;
    banding.bands = static_cast<int>(state.range(1));
    setJpegBanding(banding);
    for (auto _ : state) {
        const DecodeResult r = decodePicture(path);
        if (!r.ok()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(r.image.constBits());
    }
    setJpegBanding(saved);
}
BENCHMARK(BM_DecodeJpegBands)
    ->ArgsProduct({{256, 512, 768, 1024, 1536, 4000}, {1, 4}})
    ->ArgsProduct({{4000, 8000}, {1, 2, 3, 4, 6, 8, 12, 15}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_RandomDraws(benchmark::State& state) {
    RandomSource r;
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) sum += r.next();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RandomDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the time of day for a re-seeding (Randomize Timer), once per
// block in Distorsione 2 and once per pass in ColorRnd: the program's clock
// and, for comparison, QTime::currentTime(), which it reads the same as.
void BM_SecondsSinceMidnight(benchmark::State& state) {
    const SystemClock clock;
    double sum = 0;
    for (auto _ : state) sum += clock.secondsSinceMidnight();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SecondsSinceMidnight);

void BM_QTimeCurrentTime(benchmark::State& state) {
    long long sum = 0;
    for (auto _ : state) sum += QTime::currentTime().msecsSinceStartOfDay();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_QTimeCurrentTime);

}  // namespace
}  // namespace zolvik::bench
