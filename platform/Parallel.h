#pragma once

#include <cstddef>
#include <functional>

namespace zolvik {

// Runs body(begin, end) over consecutive parts of [0, n) on several threads
// (the calling thread and a set of workers kept for the life of the process)
// and returns when all are done. Calls may come from several threads at once
// and from inside a part.
// A part has at least `grain` items, so small jobs stay on one thread. For
// picture-sized copies and conversions: besides the work itself, the first
// writes to fresh memory (page faults, which the kernel serves by clearing
// pages) are shared out too. Parts must not depend on each other; an
// exception thrown by a part is rethrown here once all have ended.
void parallelFor(std::size_t n, std::size_t grain,
                 const std::function<void(std::size_t begin, std::size_t end)>& body);

}  // namespace zolvik
