#include "platform/Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace zolvik {

void parallelFor(std::size_t n, std::size_t grain,
                 const std::function<void(std::size_t, std::size_t)>& body) {
    if (n == 0) return;
    // Asked once: the answer is read from a file of the system every time.
    static const std::size_t hw = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts = std::clamp<std::size_t>(n / std::max<std::size_t>(grain, 1), 1,
                                                      std::min<std::size_t>(hw, 8));
    if (parts == 1) {
        body(0, n);
        return;
    }
    const auto bound = [&](std::size_t i) { return n * i / parts; };
    std::vector<std::exception_ptr> errors(parts);
    const auto runPart = [&](std::size_t i) {
        try {
            body(bound(i), bound(i + 1));
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(parts - 1);
    std::size_t started = 1;
    try {
        for (; started < parts; ++started) helpers.emplace_back(runPart, started);
    } catch (const std::system_error&) {
        // No more threads to be had: the caller does the rest.
    }
    runPart(0);
    for (std::size_t i = started; i < parts; ++i) runPart(i);
    for (std::thread& t : helpers) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace zolvik
