#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/Parallel.h"

namespace zolvik::effects {

// Work split into bands of neighbouring rows, for the in-memory bodies of
// the quarter turns, the reflections and the mosaic effects.
// forRowBands(first, last, width, body) runs body(y0, y1) over bands of the
// rows first .. last - 1; forEachBand(n, body) runs body(b) for bands
// b = 0 .. n - 1 that the caller has cut itself. Both run the bands on
// several threads (the caller's included) and return when all are done. A
// band must write only rows of its own (of the canvas or of a grid) and
// read nothing that another band writes; then every pixel and every cell
// ends as the one-thread loop leaves it, in any order of the bands. The
// bodies make every Avanza of their loop first, in the loop's order, and
// then paint. `body` must not throw.
//
// In forRowBands a band has at least kPixelsPerBand pixels (`width` per
// row), so a small picture stays on one thread, where handing bands to
// other threads would cost more than the copying.
//
// The threads (platform/Parallel.h's, kept for the life of the process)
// take the bands one at a time from a common counter, so a thread kept
// waiting on a shared, loaded machine holds up one band, not a fixed share
// of the picture.
inline constexpr int kPixelsPerBand = 16384;

// Runs body(b) for the bands b = 0 .. bands - 1 in the same way, for a body
// that cuts its own bands (the quarter turns).
template <class Body>
void forEachBand(int bands, const Body& body) {
    if (bands <= 0) return;
    parallelForEach(static_cast<std::size_t>(bands),
                    [&](std::size_t b) { body(static_cast<int>(b)); });
}

template <class Body>
void forRowBands(int first, int last, int width, const Body& body) {
    if (last <= first) return;
    const int band = std::max(4, kPixelsPerBand / std::max(width, 1));
    const int bands = (last - first + band - 1) / band;
    forEachBand(bands,
                [&](int b) { body(first + b * band, std::min(last, first + (b + 1) * band)); });
}

}  // namespace zolvik::effects
