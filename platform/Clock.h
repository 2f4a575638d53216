#pragma once

namespace zolvik {

// The time of day, in seconds since local midnight with milliseconds.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() const = 0;
};

class SystemClock final : public Clock {
  public:
    double secondsSinceMidnight() const override;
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
