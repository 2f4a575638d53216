#pragma once

#include <cstddef>
#include <functional>

namespace zolvik {

// The parallel loops, on the executor's threads (platform/Executor.h).

// Runs body(begin, end) over consecutive parts of [0, n) on several threads
// (the calling thread, which takes the first part, and the executor's
// workers) and returns when all are done. Calls may come from several
// threads at once and from inside a part.
// A part has at least `grain` items, so small jobs stay on one thread. For
// picture-sized copies and conversions: besides the work itself, the first
// writes to fresh memory (page faults, which the kernel serves by clearing
// pages) are shared out too. Parts must not depend on each other, except
// that part 0 runs on the calling thread, before any other part it runs
// itself; an exception thrown by a part is rethrown here once all have
// ended.
void parallelFor(std::size_t n, std::size_t grain,
                 const std::function<void(std::size_t begin, std::size_t end)>& body);

// Runs body(i) for every item i of [0, count) on the same threads, each
// thread taking the next item from a shared counter until none is left: a
// thread the system holds back delays one item, not a fixed share of the
// work. Items must not depend on each other; an exception thrown by one is
// rethrown here once all threads have stopped (items not yet taken are
// then skipped).
void parallelForEach(std::size_t count, const std::function<void(std::size_t item)>& body);

}  // namespace zolvik
