#include "platform/Clock.h"

#include <sys/time.h>

#include <QDateTime>

namespace zolvik {

double SystemClock::secondsSinceMidnight() const {
    // The real-time clock in whole milliseconds, as
    // QDateTime::currentMSecsSinceEpoch() reads it (second * 1000 +
    // microseconds / 1000), without dividing the sum again.
    timeval now;
    gettimeofday(&now, nullptr);
    return fromSecond(now.tv_sec, static_cast<int>(now.tv_usec / 1000)) / 1000.0;
}

int SystemClock::msecsSinceMidnight(std::int64_t msecsSinceEpoch) const {
    std::int64_t second = msecsSinceEpoch / 1000;
    int within = static_cast<int>(msecsSinceEpoch % 1000);
    if (within < 0) {
        within += 1000;
        --second;
    }
    return fromSecond(second, within);
}

int SystemClock::fromSecond(std::int64_t second, int within) const {
    const std::int64_t msecsSinceEpoch = second * 1000 + within;
    // Seconds from 1970 on that fit beside the time of day are kept.
    const bool keepable = second >= 0 && second < (std::int64_t{1} << (64 - kDayBits)) - 1;
    const std::uint64_t kept = second_.load(std::memory_order_relaxed);
    if (keepable && kept >> kDayBits == static_cast<std::uint64_t>(second))
        return static_cast<int>(kept & ((std::uint64_t{1} << kDayBits) - 1)) + within;
    const QTime startTime = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime).time();
    if (!startTime.isValid())  // no local time of day for it: as Qt gives it, untouched
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime)
            .time()
            .msecsSinceStartOfDay();
    const int start = startTime.msecsSinceStartOfDay();
    if (keepable)
        second_.store(
            static_cast<std::uint64_t>(second) << kDayBits | static_cast<std::uint64_t>(start),
            std::memory_order_relaxed);
    return start + within;
}

}  // namespace zolvik
