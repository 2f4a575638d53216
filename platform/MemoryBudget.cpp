/*
 * Works out the bytes a picture needs and the bytes it may take, and formats the megapixel figures
 * for a refusal. memoryBudget looks for a limit on each call: first the one set for the process,
 * then a usable environment value, and failing both the available memory.
 */
#include "platform/MemoryBudget.h"

#include <unistd.h>

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/TextFile.h"

namespace zolvik {

namespace {
std::optional<double> processLimit;
}

qint64 pictureMemoryNeed(qint64 width, qint64 height) {
    // For example, 1000 x 1000 needs 1001 x 1001 x 50 = 50,100,050 bytes.
    return (width + 1) * (height + 1) * kBytesPerPicturePixel;
}

std::optional<double> parseMegapixels(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

std::optional<QString> unusableMegapixelsVariable() {
    if (qEnvironmentVariableIsEmpty("ZOLVIK_MAX_MEGAPIXELS")) return std::nullopt;
    const QString value = qEnvironmentVariable("ZOLVIK_MAX_MEGAPIXELS");
    if (parseMegapixels(value)) return std::nullopt;
    return value;
}

QString megapixelsAbove(qint64 pixels, double limit) {
    const double megapixels = static_cast<double>(pixels) / 1e6;
    // The rounded text itself is compared: 25,000,400 pixels against 25 passes over "25.0",
    // "25.00" and "25.000" and returns "25.0004".
    for (int decimals = 1; decimals < 6; ++decimals) {
        const QString text = QString::number(megapixels, 'f', decimals);
        if (text.toDouble() > limit) return text;
    }
    return QString::number(megapixels, 'f', 6);
}

QString megapixelsLimit(double limit) {
    return plainDecimal(limit);
}

void setMaxMegapixels(std::optional<double> megapixels) {
    processLimit = megapixels;
}

qint64 availableMemory() {
    if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        // Stays -1 when no line matches, which keeps a real 0 distinct from a missing figure.
        long long kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
        std::fclose(f);
        if (kb >= 0) return static_cast<qint64>(kb) * 1024;
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<qint64>(pages) * pageSize;
    return std::numeric_limits<qint64>::max();
}

MemoryBudget memoryBudget() {
    MemoryBudget b;
    std::optional<double> limit = processLimit;
    // An unparsable value leaves the limit empty, so the available memory decides.
    if (!limit && qEnvironmentVariableIsSet("ZOLVIK_MAX_MEGAPIXELS"))
        limit = parseMegapixels(qEnvironmentVariable("ZOLVIK_MAX_MEGAPIXELS"));
    if (limit) {
        b.maxMegapixels = limit;
        const double bytes = *limit * 1e6 * static_cast<double>(kBytesPerPicturePixel);
        // Converting a double beyond the qint64 range is undefined, so huge limits saturate; 25
        // megapixels gives 1,250,000,000 bytes.
        b.bytes = bytes >= 9.0e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(bytes);
    } else {
        b.bytes = availableMemory();
    }
    return b;
}

}  // namespace zolvik
