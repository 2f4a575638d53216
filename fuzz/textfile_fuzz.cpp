// Feeds arbitrary bytes to the text-file reader and the numeric-prefix rule.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzFile.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = zolvik::readFields(zolvik::fuzz::writeInput(data, size), 5);
    if (!fields || fields->size() > 5) std::abort();
    for (const QString& f : *fields) {
        const double v = zolvik::numericPrefix(f);
        if (std::isnan(v)) std::abort();
        // Whatever is read can be written back and read again the same.
        if (std::isfinite(v) && zolvik::numericPrefix(zolvik::plainDecimal(v)) != v) std::abort();
    }
    return 0;
}
