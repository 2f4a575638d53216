#pragma once

#include <cstdint>

namespace zolvik {

// The one random source of the program: a 64-bit splitmix state, 0 at
// start-up. Re-seeding mixes the time of day into the current state, so
// re-seeding twice with the same time never repeats earlier draws.
class RandomSource {
  public:
    explicit RandomSource(std::uint64_t state = 0) : s_(state) {}

    // Rnd: a uniform double in [0, 1).
    double next() {
        s_ += 0x9E3779B97F4A7C15ULL;
        return static_cast<double>(mix(s_) >> 11) * 0x1.0p-53;
    }
    // Rnd converted to single precision, for computations stated in float.
    float nextFloat() { return static_cast<float>(next()); }

    // Randomize Timer: `t` is seconds since local midnight.
    void reseed(double t);

    std::uint64_t state() const { return s_; }
    void setState(std::uint64_t s) { s_ = s; }

    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

  private:
    std::uint64_t s_;
};

}  // namespace zolvik
