#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include "platform/Color.h"
#include "platform/Memory.h"
#include "platform/Parallel.h"

namespace zolvik {

// PixelArray / PixelArray2: a grid of colours, first subscript X (varies
// fastest), second Y. It holds at least 1501 x 1501 cells and grows to
// (width + 1) x (height + 1) for bigger pictures, so no effect refuses a big
// picture. It is shared between effects and never cleared: cells an effect
// does not fill keep what an earlier one left (0 at start).
class PixelGrid {
  public:
    static constexpr int kMinSide = 1501;

    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Makes room for a picture of width x height plus its extra column and
    // row; existing cells keep their values.
    void ensureFor(int width, int height) {
        const int c = std::max(kMinSide, width + 1);
        const int r = std::max(kMinSide, height + 1);
        if (c <= columns_ && r <= rows_) return;
        const int nc = std::max(c, columns_);
        const int nr = std::max(r, rows_);
        // Fresh cells are 0; the fill is shared out between threads (the
        // first writes to a fresh grid of a big picture are its page faults).
        PixelBuffer grown(static_cast<std::size_t>(nc) * nr);
        parallelFor(static_cast<std::size_t>(nr), 64, [&](std::size_t y0, std::size_t y1) {
            for (std::size_t y = y0; y < y1; ++y) {
                Color* row = grown.data() + y * static_cast<std::size_t>(nc);
                const int kept = static_cast<int>(y) < rows_ ? columns_ : 0;
                if (kept > 0)
                    std::copy_n(cells_.data() + y * static_cast<std::size_t>(columns_), kept, row);
                std::fill(row + kept, row + nc, 0);
            }
        });
        cells_.swap(grown);
        columns_ = nc;
        rows_ = nr;
    }

    bool contains(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(columns_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(rows_);
    }
    // Unchecked in release builds; callers stay within ensureFor's size.
    Color& at(int x, int y) {
        assert(contains(x, y));
        return cells_[static_cast<std::size_t>(y) * columns_ + x];
    }
    Color at(int x, int y) const {
        assert(contains(x, y));
        return cells_[static_cast<std::size_t>(y) * columns_ + x];
    }
    // The cells of row y, X 0 .. columns() - 1, for loops over whole rows.
    Color* row(int y) {
        assert(contains(0, y));
        return cells_.data() + static_cast<std::size_t>(y) * columns_;
    }
    const Color* row(int y) const {
        assert(contains(0, y));
        return cells_.data() + static_cast<std::size_t>(y) * columns_;
    }
    // Checked read: -1 (no pixel) outside the grid.
    Color get(int x, int y) const { return contains(x, y) ? at(x, y) : kNoPixel; }

  private:
    int columns_ = 0;
    int rows_ = 0;
    PixelBuffer cells_;
};

}  // namespace zolvik
