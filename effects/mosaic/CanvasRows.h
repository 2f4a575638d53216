#pragma once

#include <cstddef>

#include "platform/Canvas.h"
#include "platform/Color.h"

namespace zolvik::effects {

// Row access to the canvas for loops whose coordinates are known to lie
// inside it (below ImgWidth x ImgHeight, which never exceeds the canvas).
// Writes keep Set pixel's rule: a colour is painted as its low 24 bits.
inline Color* canvasRow(Canvas& canvas, int y) {
    return canvas.pixels().data() + static_cast<std::size_t>(y) * canvas.width();
}
inline const Color* canvasRow(const Canvas& canvas, int y) {
    return canvas.pixels().data() + static_cast<std::size_t>(y) * canvas.width();
}
inline Color paintable(Color c) {
    return c & 0xFFFFFF;
}

}  // namespace zolvik::effects
