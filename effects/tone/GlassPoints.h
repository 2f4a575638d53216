#pragma once

#include <cstdint>

#include "platform/Color.h"

namespace zolvik {
class PixelView;
}

namespace zolvik::effects {

// Vetro's points of n values v of dump row y: each moves by
// d = (v / F) / 1000 along the diagonal, to the pixel (column[x], row[x])
// that contains (x + d, y + d) as single-precision coordinates, row -1
// where it paints nothing (PixelView::pointAt).
//
// The loop exists twice, compiled alike but for two instruction sets: the
// processor's own (AVX2, where it has it: twice the values per
// instruction) and the baseline x86-64 one. Both give the same points:
// the operations are the same correctly rounded ones. `wide` picks the
// first where it exists; glassPoints() chooses by itself.
void glassPoints(const PixelView& canvas, const Color* v, int n, int y, double F,
                 std::int16_t* column, std::int16_t* row);
void glassPoints(const PixelView& canvas, const Color* v, int n, int y, double F,
                 std::int16_t* column, std::int16_t* row, bool wide);
// Whether the wide build exists on this processor.
bool glassPointsWide();

}  // namespace zolvik::effects
