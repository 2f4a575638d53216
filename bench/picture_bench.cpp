#include "picture/Open.h"
#include "picture/ZoomView.h"
#include "platform/Codec.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

// The zoom-view refresh after every effect: the canvas's current image
// handed to the zoom view.
void BM_Mostra(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    b.p().m.ZoomFactor = 1;
    for (auto _ : state) Mostra(b.p());
}
BENCHMARK(BM_Mostra)->Apply(pictureSizes);

// Opening a bitmap: decoding, the canvas, the window sizes and the zoom view.
void BM_CaricaBitmap(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const QString file = b.p().paths.runFile(QStringLiteral("open.bmp"));
    saveBitmap(b.p().canvas, file);
    for (auto _ : state) Carica(b.p(), file);
}
BENCHMARK(BM_CaricaBitmap)->Apply(pictureSizes);

}  // namespace
}  // namespace zolvik::bench
