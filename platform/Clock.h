#pragma once

#include <atomic>
#include <cstdint>

namespace zolvik {

// The time of day, in seconds since local midnight with milliseconds.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() const = 0;
};

// The system's clock, read as QTime::currentTime() reads it: the real-time
// clock in whole milliseconds, as local time of day. Qt re-reads the time
// zone at every call (a check of the zone file each time), which made
// reading the clock cost about a microsecond; Distorsione 2 reads it once
// per block, millions of times on a big picture. Here the local time of
// day at the start of a second is kept until the clock moves into another
// second, and the milliseconds within the second are added to it: offsets
// from UTC change only on whole seconds, so the values are Qt's own. A
// change of the system's time zone is seen within a second.
class SystemClock final : public Clock {
  public:
    double secondsSinceMidnight() const override;
    // Milliseconds since local midnight at `msecsSinceEpoch` (UTC), as Qt's
    // local time gives them.
    int msecsSinceMidnight(std::int64_t msecsSinceEpoch) const;

  private:
    // The same for millisecond `within` (0..999) of `second` since 1970.
    int fromSecond(std::int64_t second, int within) const;

    // The second last converted and the milliseconds since midnight at its
    // start: second << kDayBits | milliseconds.
    static constexpr int kDayBits = 27;  // 86 400 000 < 2^27
    mutable std::atomic<std::uint64_t> second_{~std::uint64_t{0}};
};

// A clock that always reads the same time (zolvik-batch --seed, tests).
class FixedClock final : public Clock {
  public:
    explicit FixedClock(double t = 0.0) : t_(t) {}
    double secondsSinceMidnight() const override { return t_; }
    void set(double t) { t_ = t; }

  private:
    double t_;
};

}  // namespace zolvik
