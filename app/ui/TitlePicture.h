#pragma once

#include <QImage>

namespace zolvik {

// The program's title picture (500 x 350 pixels), drawn by the program: it
// appears on the splash Form6 and the information window Form5.
QImage titlePicture();

}  // namespace zolvik
