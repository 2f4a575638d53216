#pragma once

#include <QImage>

namespace zolvik {

// The program's title picture (500 x 350 pixels), drawn by the program: it
// appears on the splash and the information window.
QImage titlePicture();

}  // namespace zolvik
