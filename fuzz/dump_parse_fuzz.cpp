// Feeds arbitrary bytes to the pixel dump's line parser and checks every
// value against a plain line-by-line reading of the same bytes: one number
// after optional spaces, rounded to the nearest integer (halves to even),
// the rest of the line ignored; parsing stops at the first line without a
// number.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pipeline/PixelDump.h"

namespace {

std::int32_t roundedValue(double v) {
    const double r = std::nearbyint(v);
    if (r < -2147483648.0) return INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

// The reference: no word tricks, no fast path.
std::vector<zolvik::Color> referenceParse(const char* p, const char* end, bool& bad) {
    std::vector<zolvik::Color> values;
    bad = false;
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
        const char* q = p;
        while (q < lineEnd && *q == ' ') ++q;
        double v = 0;
        const auto [ptr, ec] = std::from_chars(q, lineEnd, v);
        (void)ptr;
        if (ec != std::errc{} || !std::isfinite(v)) {
            bad = true;
            break;
        }
        values.push_back(roundedValue(v));
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The parser's contract: 16 readable bytes after the range, the first
    // of them zero.
    std::vector<char> buf(size + 16, '\0');
    if (size) std::memcpy(buf.data(), data, size);
    const char* begin = buf.data();
    const char* end = begin + size;
    std::vector<zolvik::Color> out(size / 2 + 1);
    bool bad = false;
    const std::size_t n = zolvik::DumpReader::parseLines(begin, end, out.data(), bad);

    bool refBad = false;
    const std::vector<zolvik::Color> ref = referenceParse(begin, end, refBad);
    if (n != ref.size() || bad != refBad) std::abort();
    for (std::size_t i = 0; i < n; ++i)
        if (out[i] != ref[i]) std::abort();
    return 0;
}
