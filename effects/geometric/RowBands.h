#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace zolvik::effects {

// Work split into bands of neighbouring rows, for the in-memory bodies of
// the quarter turns, the reflections and the mosaic effects.
// forRowBands(first, last, width, body) runs body(y0, y1) over bands of the
// rows first .. last - 1; forEachBand(n, body) runs body(b) for bands
// b = 0 .. n - 1 that the caller has cut itself. Both run the bands on
// several threads (the caller's included) and return when all are done. A
// band must write only rows of its own (of the canvas or of a grid) and
// read nothing that another band writes; then every pixel and every cell
// ends as the one-thread loop leaves it, in any order of the bands. The
// bodies make every Avanza of their loop first, in the loop's order, and
// then paint. `body` must not throw.
//
// In forRowBands a band has at least kPixelsPerBand pixels (`width` per
// row), so a small picture stays on one thread, where starting threads
// would cost more than the copying.
//
// Made for a shared, loaded machine: the threads take the bands one at a
// time from a common counter (a thread kept waiting holds up one band, not
// a fixed share of the picture), and the call returns as soon as every band
// is done - a helper thread that the system starts only later finds no band
// left and ends on its own, without being waited for.
inline constexpr int kPixelsPerBand = 16384;

namespace detail {

struct BandQueue {
    explicit BandQueue(int n) : bands(n) {}
    const int bands;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable allDone;

    // Runs bands until none is left. `run` is only called for a band taken
    // here, so while it runs the caller of forRowBands is still waiting.
    template <class Run>
    void work(const Run& run) {
        for (int b; (b = next.fetch_add(1, std::memory_order_relaxed)) < bands;) {
            run(b);
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == bands) {
                const std::lock_guard<std::mutex> lock(mutex);
                allDone.notify_all();
            }
        }
    }
};

}  // namespace detail

// Runs body(b) for the bands b = 0 .. bands - 1 in the same way, for a body
// that cuts its own bands (the quarter turns).
template <class Body>
void forEachBand(int bands, const Body& body) {
    if (bands <= 0) return;
    if (bands == 1) {
        body(0);
        return;
    }
    // Shared with the helpers, which may outlive this call.
    const auto queue = std::make_shared<detail::BandQueue>(bands);
    static const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int helpers = std::min({bands, hardware, 8}) - 1;
    for (int n = 0; n < helpers; ++n) {
        try {
            // A helper touches `body` only for a band it has taken, while
            // this call waits for it.
            std::thread([queue, &body] { queue->work(body); }).detach();
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the others do the rest
        }
    }
    queue->work(body);
    std::unique_lock<std::mutex> lock(queue->mutex);
    queue->allDone.wait(lock, [&] { return queue->done.load(std::memory_order_acquire) == bands; });
}

template <class Body>
void forRowBands(int first, int last, int width, const Body& body) {
    if (last <= first) return;
    const int band = std::max(4, kPixelsPerBand / std::max(width, 1));
    const int bands = (last - first + band - 1) / band;
    forEachBand(bands,
                [&](int b) { body(first + b * band, std::min(last, first + (b + 1) * band)); });
}

}  // namespace zolvik::effects
