#pragma once

#include <QString>

namespace zolvik {

// The text of the about window Form7, line by line with its runs of spaces.
QString aboutText();

}  // namespace zolvik
