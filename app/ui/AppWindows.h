#pragma once

#include <QString>

namespace zolvik {

// The text of the about window Form7, line by line with its runs of spaces.
QString aboutText();

// How long the splash Form6 stays unless a click or a key closes it.
inline constexpr int kSplashMilliseconds = 3000;

}  // namespace zolvik
