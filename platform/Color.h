#pragma once

#include <cstdint>

namespace zolvik {

// A packed colour number: red + 256 * green + 65536 * blue (0x00BBGGRR).
// -1 means "no pixel": what a read outside the picture returns.
using Color = std::int32_t;

inline constexpr Color kNoPixel = -1;

constexpr Color packColor(int red, int green, int blue) {
    return static_cast<Color>(red | (green << 8) | (blue << 16));
}
constexpr int redOf(Color c) {
    return c & 0xFF;
}
constexpr int greenOf(Color c) {
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(Color c) {
    return (c >> 16) & 0xFF;
}

// Round to nearest, halves to even (the conversion of computed numbers to
// integers used throughout the effects).
std::int32_t roundHalfEven(double v);

}  // namespace zolvik
