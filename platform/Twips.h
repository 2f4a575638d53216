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

// The window chrome the model counts into a window's outer size: a 3-pixel
// border on each side, a 23-pixel caption bar and, on the main window, a
// 20-pixel menu bar. The Qt side subtracts the same numbers to get the client
// area, so outer sizes set by the logic and client sizes on screen agree.
inline constexpr double kFrameBordersTwips = 90;  // both sides together
inline constexpr double kCaptionBarTwips = 345;
inline constexpr double kMenuBarTwips = 300;

struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipsRect&) const = default;
};

}  // namespace zolvik
