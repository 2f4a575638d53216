#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/Clock.h"
#include "platform/Parallel.h"
#include "platform/PixelView.h"
#include "platform/Random.h"

namespace zolvik::effects {

namespace {

// Int(Rnd x scale) for a positive scale: the product is never negative, so
// truncation is the floor.
int intRnd(EffectRun& r, double scale) {
    return static_cast<int>(r.rnd() * scale);
}
// The same for the n-th draw from now, without drawing it.
int intRndAhead(const RandomSource& rnd, std::uint64_t n, double scale) {
    return static_cast<int>(rnd.ahead(n) * scale);
}

// The moves of Distorsione 1 (dx | dy << 3, one byte a point), worked out
// ahead in chunks of points by helper threads and by the painting thread
// itself, and held in a ring of chunks. Point p takes draws 2p + 1 (dx)
// and 2p + 2 (dy) from the state the ring was given.
//
// Chunks are claimed in order from one counter. A helper that has claimed
// chunk c waits until the painter has let go of chunk c - kRingChunks,
// whose slot it reuses; the painter, when it needs a chunk nobody has
// claimed yet, claims and works it out itself. So the painter only ever
// waits for a chunk a running helper is working on, and a helper only for
// the painter, which never needs a chunk more than a row ahead of what it
// has let go of (a row spans at most three chunks): with no helper at all
// the painter does everything.
class MoveRing {
  public:
    static constexpr std::size_t kChunk = std::size_t{1} << 14;  // points
    static constexpr int kRingChunks = 64;
    // The painter wakes waiting helpers after letting go of this many
    // chunks, and whenever it has to wait itself.
    static constexpr int kWakeEvery = 16;

    MoveRing(const RandomSource& rnd, std::size_t points)
        : rnd_(rnd),
          points_(points),
          chunks_(static_cast<int>((points + kChunk - 1) / kChunk)),
          moves_(static_cast<std::size_t>(std::min(chunks_, kRingChunks)) * kChunk) {
        for (std::atomic<int>& d : done_) d.store(-1, std::memory_order_relaxed);
    }

    // A helper: works chunks out until all are claimed or the painter has
    // stopped.
    void help() {
        for (;;) {
            const int c = next_.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks_) return;
            for (int r = released_.load(std::memory_order_acquire); c - r >= kRingChunks;
                 r = released_.load(std::memory_order_acquire))
                released_.wait(r, std::memory_order_acquire);
            if (stopped_.load(std::memory_order_relaxed)) return;
            workOut(c);
        }
    }

    // The painter: the moves of chunk c (its first point is c * kChunk).
    const std::uint8_t* get(int c) {
        const std::atomic<int>& done = done_[static_cast<std::size_t>(c % kRingChunks)];
        bool woken = false;
        while (done.load(std::memory_order_acquire) != c) {
            int n = next_.load(std::memory_order_relaxed);
            if (n <= c) {
                if (next_.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) workOut(n);
                continue;
            }
            if (!woken) {
                released_.notify_all();
                woken = true;
            }
            std::this_thread::yield();
        }
        return slot(c);
    }
    // The painter no longer needs the chunks below c.
    void release(int c) {
        released_.store(c, std::memory_order_release);
        if (c - lastWake_ >= kWakeEvery) {
            lastWake_ = c;
            released_.notify_all();
        }
    }
    // The painter is done, or has given up: waiting helpers return.
    void stop() {
        stopped_.store(true, std::memory_order_relaxed);
        released_.store(std::numeric_limits<int>::max(), std::memory_order_release);
        released_.notify_all();
    }

  private:
    std::uint8_t* slot(int c) {
        return moves_.data() + static_cast<std::size_t>(c % kRingChunks) * kChunk;
    }
    void workOut(int c) {
        std::uint8_t* out = slot(c);
        const std::size_t first = static_cast<std::size_t>(c) * kChunk;
        const std::size_t n = std::min(kChunk, points_ - first);
        const RandomSource rnd = rnd_;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t drawn = 2 * (first + i);  // draws before the point's
            const int dx = intRndAhead(rnd, drawn + 1, 5) + 1;
            const int dy = intRndAhead(rnd, drawn + 2, 5) + 1;
            out[i] = static_cast<std::uint8_t>(dx | dy << 3);
        }
        done_[static_cast<std::size_t>(c % kRingChunks)].store(c, std::memory_order_release);
    }

    const RandomSource rnd_;
    const std::size_t points_;
    const int chunks_;
    std::vector<std::uint8_t> moves_;
    std::array<std::atomic<int>, kRingChunks> done_;  // the chunk each slot holds
    std::atomic<int> next_{0};                        // the next chunk to claim
    std::atomic<int> released_{0};                    // chunks below it are let go
    std::atomic<bool> stopped_{false};
    int lastWake_ = 0;  // the painter's own
};

// Pictures up to this many points are painted without helpers.
constexpr std::size_t kPointsWithoutHelpers = std::size_t{1} << 16;

}  // namespace

// Smears the picture: every point of the even rows up to H - 6 and of the
// columns up to W - 6, read from the live canvas, is copied 1..5 points to
// the right and 1..5 points down (dx drawn before dy). Rows read later may
// already hold moved points, which then travel on.
//
// The draws are half of the work, and the source is a counter between
// re-seedings: point p of the loops (row by row) takes draws 2p + 1 (dx)
// and 2p + 2 (dy), whatever thread works them out (MoveRing). The rows
// themselves are painted in the loops' order on this thread: row y reads
// what rows y - 2 and y - 4 moved there, and where moved points land on
// one spot the last one must win. Within a row no point is painted that
// the row reads (every move goes at least one row down), so reading the
// row and painting its points in column order is the loop itself. At the
// end the state is moved past all the draws.
void DisUno_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    RandomSource& rnd = r.random();
    const int passes = H >= 6 ? (H - 6) / 2 + 1 : 0;  // y = 0, 2, .., H - 6
    const std::size_t columns = W >= 6 ? static_cast<std::size_t>(W - 5) : 0;  // x = 0 .. W - 6
    const std::size_t points = static_cast<std::size_t>(passes) * columns;
    // Every point read and painted lies on the canvas: rows can be painted
    // through plain pointers.
    const bool inside = canvas.width() >= W && canvas.height() >= H;
    const std::size_t stride = static_cast<std::size_t>(canvas.width());
    MoveRing ring(rnd, points);

    // Points x0 .. x1 - 1 of row y, whose moves start at `move`.
    const auto paintPoints = [&](int y, std::size_t x0, std::size_t x1, const std::uint8_t* move) {
        if (inside) {
            Color* const row = canvas.rowInside(y);
            for (std::size_t x = x0; x < x1; ++x, ++move) {
                const unsigned dx = *move & 7u, dy = *move >> 3;
                row[x + dx + dy * stride] = paintable(row[x]);
            }
        } else {
            for (std::size_t x = x0; x < x1; ++x, ++move) {
                const int ix = static_cast<int>(x);
                canvas.set(ix + (*move & 7), y + (*move >> 3), canvas.read(ix, y));
            }
        }
    };
    const auto paint = [&] {
        constexpr std::size_t K = MoveRing::kChunk;
        for (int pass = 0; pass < passes; ++pass) {
            const int y = 2 * pass;
            r.avanza(y);
            if (!columns) continue;
            const std::size_t p0 = static_cast<std::size_t>(pass) * columns, p1 = p0 + columns;
            const int c0 = static_cast<int>(p0 / K), c1 = static_cast<int>((p1 - 1) / K);
            ring.release(c0);
            for (int c = c0; c <= c1; ++c) {
                const std::size_t first = static_cast<std::size_t>(c) * K;
                const std::size_t from = std::max(p0, first), to = std::min(p1, first + K);
                paintPoints(y, from - p0, to - p0, ring.get(c) + (from - first));
            }
        }
        ring.stop();
    };
    if (points <= kPointsWithoutHelpers) {
        paint();
    } else {
        // Part 0, on this thread, paints; the others work moves out.
        parallelFor(8, 1, [&](std::size_t part0, std::size_t part1) {
            for (std::size_t part = part0; part < part1; ++part) {
                if (part > 0) {
                    ring.help();
                    continue;
                }
                try {
                    paint();
                } catch (...) {
                    ring.stop();
                    throw;
                }
            }
        });
    }
    rnd.skip(2 * static_cast<std::uint64_t>(points));
}

namespace {

// A block's random displacement, -10..9 each way.
struct Offset {
    std::int8_t x, y;
};

// Randomize Timer, then the block's two draws.
Offset drawOffset(RandomSource& rnd, const Clock& clock) {
    rnd.reseed(clock.secondsSinceMidnight());
    const int ox = static_cast<int>(rnd.next() * 20) - 10;
    const int oy = static_cast<int>(rnd.next() * 20) - 10;
    return {static_cast<std::int8_t>(ox), static_cast<std::int8_t>(oy)};
}

int clampTo(int v, int last) {
    return v < 0 ? 0 : v > last ? last : v;
}

// Pastes the block of `grid` with columns x..x+n and rows y..y+n onto the
// canvas displaced by `o` and clamped to the W x H picture, painting only
// the canvas rows `from` .. `to` - 1.
//
// The block is pasted row by row, which paints what the column-by-column
// paste paints: the cells that land on one point are those of a set of
// columns times a set of rows (the clamped ones), and in either order the
// last of them is the one of the highest column and the highest row.
void pasteBlock(const PixelGrid& grid, PixelView canvas, int W, int H, int x, int y, int n,
                Offset o, int from, int to) {
    // Column W and row H are outside the picture: the capture did not fill
    // them, so they are not painted.
    const int lastColumn = std::min(x + n, W - 1);
    const int lastRow = std::min(y + n, H - 1);
    // Most blocks land inside the picture whole: a plain copy of their
    // rows within the band.
    if (x + o.x >= 0 && lastColumn + o.x <= W - 1 && y + o.y >= 0 && lastRow + o.y <= H - 1 &&
        W <= canvas.width() && H <= canvas.height()) {
        const int j0 = std::max(y, from - o.y), j1 = std::min(lastRow, to - 1 - o.y);
        for (int j = j0; j <= j1; ++j) {
            const Color* cells = grid.row(j);
            Color* const out = canvas.rowInside(j + o.y) + o.x;
            for (int i = x; i <= lastColumn; ++i) out[i] = paintable(cells[i]);
        }
        return;
    }
    // Within a row: the columns clamped onto the left edge, those that land
    // inside as they are, and those clamped onto the right edge, in order.
    const int inFrom = std::max(x, -o.x);
    const int inTo = std::min(lastColumn, W - 1 - o.x);
    for (int j = y; j <= lastRow; ++j) {
        const int py = clampTo(j + o.y, H - 1);  // grows with j
        if (py < from) continue;
        if (py >= to) break;
        const Color* cells = grid.row(j);
        Color* const out = canvas.row(py);
        if (!out || W > canvas.width()) {
            for (int i = x; i <= lastColumn; ++i) canvas.set(clampTo(i + o.x, W - 1), py, cells[i]);
            continue;
        }
        int i = x;
        for (; i <= lastColumn && i < inFrom; ++i)
            out[clampTo(i + o.x, W - 1)] = paintable(cells[i]);
        for (; i <= inTo; ++i) out[i + o.x] = paintable(cells[i]);
        for (; i <= lastColumn; ++i) out[clampTo(i + o.x, W - 1)] = paintable(cells[i]);
    }
}

// Blocks of Distorsione 2 whose offsets are held at once (two bytes each).
constexpr std::size_t kOffsetsPerChunk = std::size_t{1} << 18;

}  // namespace

// Pastes the block of PixelArray with columns x..x+n and rows y..y+n onto
// the canvas, displaced by a random offset of -10..9 in each direction and
// clamped to the picture, so blocks near the edges pile onto the outermost
// row or column. Each block re-seeds the random source first.
void sposta(EffectRun& r, int x, int y, int n) {
    const Offset o = drawOffset(r.random(), r.clock());
    pasteBlock(r.pixelArray(), PixelView(r.canvas), r.W(), r.H(), x, y, n, o, 0, r.H());
}

// Cuts the picture into square blocks of one random size R (2..39) and
// pastes each back at a random offset. All colours come from a capture
// taken before the first block.
//
// Every block re-seeds the source from the clock before its two draws, so
// the offsets form one chain, walked on this thread with the progress of
// each outer pass in its place. The blocks overlap where they land and
// later blocks win; they are pasted on several threads, each painting
// every block in the loops' order but only its own band of canvas rows,
// which leaves each point to the same last block. The chain goes in chunks
// of block rows (bounding the offsets held): while this thread walks the
// next chunk's chain, the other threads paste the chunk before, and the
// chunks are pasted in order.
void DisDue_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelGrid& grid = r.pixelArray();
    const PixelView canvas(r.canvas);
    parallelFor(H > 0 ? static_cast<std::size_t>(H) : 0, 64, [&](std::size_t y0, std::size_t y1) {
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
            Color* row = &grid.at(0, y);
            for (int x = 0; x < W; ++x) row[x] = canvas.read(x, y);
        }
    });
    const int R = intRnd(r, 38) + 2;
    r.showProgress();
    const double rowLimit = (H - 1) - R / 2.0;
    const double columnLimit = (W - 1) - R / 2.0;
    int blockColumns = 0;
    for (int j = 0; j <= columnLimit; j += R) ++blockColumns;
    if (blockColumns == 0) {  // no block in any row: the progress only
        for (int i = 0; i <= rowLimit; i += R) r.avanza(i);
        return;
    }
    const int rowsPerChunk = static_cast<int>(
        std::max<std::size_t>(1, kOffsetsPerChunk / static_cast<std::size_t>(blockColumns)));
    const std::size_t perChunk = static_cast<std::size_t>(rowsPerChunk) * blockColumns;

    // The chain of the chunk whose first block row is `first`, into `out`;
    // gives the row past its last block row.
    RandomSource& source = r.random();
    const Clock& clock = r.clock();
    const auto walk = [&](int first, std::vector<Offset>& out) {
        out.resize(perChunk);
        Offset* o = out.data();
        int i = first;
        for (; i <= rowLimit && i < first + rowsPerChunk * R; i += R) {
            r.avanza(i);
            RandomSource rnd = source;  // in a local: the stores of the offsets cannot touch it
            for (int c = 0; c < blockColumns; ++c) *o++ = drawOffset(rnd, clock);
            source = rnd;
        }
        return i;
    };
    // Pastes the chunk of block rows first .. end - 1 (offsets `o`) onto
    // the canvas rows from .. to - 1.
    const auto paste = [&](int first, int end, const Offset* o, int from, int to) {
        for (int i = first; i < end; i += R, o += blockColumns) {
            // Block row i reaches rows i - 10 .. i + R + 9 (clamped).
            if (clampTo(std::min(i + R, H - 1) + 9, H - 1) < from) continue;
            if (clampTo(i - 10, H - 1) >= to) break;
            for (int c = 0; c < blockColumns; ++c)
                pasteBlock(grid, canvas, W, H, c * R, i, R, o[c], from, to);
        }
    };

    std::vector<Offset> offsets, nextOffsets;
    int first = 0, end = walk(0, offsets);
    while (first < end) {
        // The canvas rows the chunk's blocks can reach: from row first - 10
        // to its last block row's last row + 9, clamped.
        const int lowest = clampTo(first - 10, H - 1);
        const int lastBlockRow = end - R;
        const int highest = clampTo(std::min(lastBlockRow + R, H - 1) + 9, H - 1);
        const std::size_t span = static_cast<std::size_t>(highest - lowest + 1);
        const auto pasteBand = [&](std::size_t b0, std::size_t b1) {
            paste(first, end, offsets.data(), lowest + static_cast<int>(b0),
                  lowest + static_cast<int>(b1));
        };
        int nextEnd = end;
        if (end > rowLimit) {  // the last chunk
            parallelFor(span, 32, pasteBand);
        } else {
            // Part 0, on this thread, walks the next chunk's chain; the
            // others share the bands of this one.
            constexpr std::size_t kParts = 8;
            parallelFor(kParts, 1, [&](std::size_t part0, std::size_t part1) {
                for (std::size_t part = part0; part < part1; ++part) {
                    if (part == 0)
                        nextEnd = walk(end, nextOffsets);
                    else
                        pasteBand(span * (part - 1) / (kParts - 1), span * part / (kParts - 1));
                }
            });
        }
        offsets.swap(nextOffsets);
        first = end;
        end = nextEnd;
    }
}

}  // namespace zolvik::effects
