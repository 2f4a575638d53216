#include "effects/tone/GlassPoints.h"

#include "platform/PixelView.h"

namespace zolvik::effects {

namespace {

// One plain loop that vectorises: the shift, both coordinates, and the
// pixel that contains them.
[[gnu::always_inline]] inline void pointsLoop(const PixelView& canvas, const Color* v, int n, int y,
                                              double F, std::int16_t* column, std::int16_t* row) {
    for (int x = 0; x < n; ++x) {
        const double d = (v[x] / F) / 1000.0;
        canvas.pointAt(static_cast<float>(x + d), static_cast<float>(y + d), column[x], row[x]);
    }
}

void pointsBaseline(const PixelView& canvas, const Color* v, int n, int y, double F,
                    std::int16_t* column, std::int16_t* row) {
    pointsLoop(canvas, v, n, y, F, column, row);
}

#if defined(__x86_64__)
// AVX2 only: no fused multiply-add, which would round differently (the
// loop has no product to fuse, and must keep none).
[[gnu::target("avx2")]] void pointsAvx2(const PixelView& canvas, const Color* v, int n, int y,
                                        double F, std::int16_t* column, std::int16_t* row) {
    pointsLoop(canvas, v, n, y, F, column, row);
}
#endif

}  // namespace

bool glassPointsWide() {
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

void glassPoints(const PixelView& canvas, const Color* v, int n, int y, double F,
                 std::int16_t* column, std::int16_t* row, bool wide) {
#if defined(__x86_64__)
    if (wide && glassPointsWide()) {
        pointsAvx2(canvas, v, n, y, F, column, row);
        return;
    }
#endif
    (void)wide;
    pointsBaseline(canvas, v, n, y, F, column, row);
}

void glassPoints(const PixelView& canvas, const Color* v, int n, int y, double F,
                 std::int16_t* column, std::int16_t* row) {
    glassPoints(canvas, v, n, y, F, column, row, true);
}

}  // namespace zolvik::effects
