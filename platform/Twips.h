#pragma once

#include <cmath>

namespace zolvik {

// 15 twips are one pixel (96 dots per inch). Window measures are kept in
// twips in the model; the Qt windows use them divided by 15.
inline constexpr double kTwipsPerPixel = 15.0;

inline int twipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline double pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipsRect&) const = default;
};

}  // namespace zolvik
