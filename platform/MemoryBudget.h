#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zolvik {

// What a picture costs while the program works on it, per pixel of
// (width + 1) x (height + 1): the canvas's three buffers (current,
// background, checkpoint: 12 bytes), the two pixel arrays (8), decoding and
// its conversion (8), the image shown or saved (4), the pixel dump
// "elab.ser" (up to 10 bytes of text a value; the run folder usually lives
// in memory-backed storage) and the history's two pictures, kept in memory
// in the canvas's form (8).
inline constexpr qint64 kBytesPerPicturePixel = 50;

qint64 pictureMemoryNeed(qint64 width, qint64 height);

// The memory a picture may take. By default what the machine has available
// (MemAvailable); a limit in megapixels set with setMaxMegapixels (the
// command line) or the ZOLVIK_MAX_MEGAPIXELS environment variable takes
// its place, so a user can go beyond the default.
struct MemoryBudget {
    qint64 bytes = 0;                     // memory the picture may take
    std::optional<double> maxMegapixels;  // the limit in force, when one was set
};
MemoryBudget memoryBudget();

// A limit set for this process (zolvik-batch's --max-megapixels); nullopt
// returns to the environment variable or the available memory.
void setMaxMegapixels(std::optional<double> megapixels);

// Reads a limit as the environment variable and --max-megapixels take it:
// a positive number. nullopt when the text is no such number.
std::optional<double> parseMegapixels(const QString& text);

// ZOLVIK_MAX_MEGAPIXELS as it is set, when it is set but no positive
// number (it is not used then: the budget is the available memory);
// nullopt when it is unset, empty or good. The programs refuse it or say so.
std::optional<QString> unusableMegapixelsVariable();

// The figures of a refusal: a picture of `pixels` pixels in megapixels with
// as many decimals as it takes to show it above `limit` (one when that is
// enough, at most six: a pixel is 0.000001 megapixels), and the limit as
// the shortest decimal that reads back as it.
QString megapixelsAbove(qint64 pixels, double limit);
QString megapixelsLimit(double limit);

// The available memory in bytes (MemAvailable of /proc/meminfo, or the
// physical memory when that cannot be read).
qint64 availableMemory();

}  // namespace zolvik
