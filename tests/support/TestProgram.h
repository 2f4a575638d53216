#pragma once

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/MenuTable.h"
#include "app/Program.h"
#include "pipeline/RunFrame.h"
#include "platform/HeadlessWindowSide.h"

namespace zolvik::test {

// A program on the headless window side, with its own run and data folders
// and a clock that reads a fixed time.
struct TestProgram {
    QTemporaryDir dataDir;
    FixedClock clock{0.0};
    HeadlessWindowSide ui;
    std::unique_ptr<Program> program;

    TestProgram() : TestProgram(nullptr) {}
    // With another clock than the fixed one (it must outlive the program).
    explicit TestProgram(Clock* otherClock) {
        program = std::make_unique<Program>(ui, otherClock ? *otherClock : clock,
                                            Paths::create(dataDir.path()));
        ui.setEvents(program.get());
        program->workingDir = program->paths.runFolder();
    }
    Program& p() { return *program; }

    // Puts a picture of w x h pixels with the given colours (row-major) on
    // the canvas, as if it had just been opened.
    void loadPixels(int w, int h, const std::vector<Color>& colours);
    // The canvas as row-major colours.
    std::vector<Color> pixels() const { return program->canvas.pixels(); }
};

// Runs the effect of menu entry `index` through the frame, as the entry
// does when it is clicked while enabled.
inline void runMenuEntry(Program& p, int index) {
    if (const EffectDef* e = menuEffect(index)) runEffect(p, *e);
}

// A picture of w x h pixels whose pixel (x, y) is f(x, y).
template <class F>
std::vector<Color> makePixels(int w, int h, F f) {
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(f(x, y));
    return out;
}

QImage imageFromPixels(int w, int h, const std::vector<Color>& colours);

// The pictures of a history sequence on a kHistoryW x kHistoryH picture:
// P0 as opened (n = 0), P1 = Specchio of P0 (n = 1), P2 = Capovolgi of P1
// (n = 2).
inline constexpr int kHistoryW = 5, kHistoryH = 3;
inline std::vector<Color> historyPicture(int n) {
    return makePixels(kHistoryW, kHistoryH, [n](int x, int y) {
        if (n == 1) x = kHistoryW - 1 - x;
        if (n == 2) y = kHistoryH - 1 - y;
        return packColor(10 * x + 1, 20 * y + 2, 3);
    });
}

// The pixels of a picture file, row-major; empty when it does not decode.
std::vector<Color> pixelsOfFile(const QString& path);
// The pixels of a picture held in memory (the history's); empty when none.
inline std::vector<Color> pixelsOf(const HeldPicture& picture) {
    return {picture.pixels.begin(), picture.pixels.end()};
}

// A colour that names its own coordinates (unique below 4096 x 4096, never
// white), so a result can be read back as "which source pixel landed here".
inline Color xy(int x, int y) {
    return (x & 0xFF) | ((y & 0xFF) << 8) | (((x >> 8) | ((y >> 8) << 4)) << 16);
}

// Whole-file helpers; readFile gives "(missing)" for a file that cannot be
// read. writeFile returns false when the file cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace zolvik::test
