#pragma once

#include <bit>
#include <cstdint>

namespace zolvik {

// The one random source of the program: a 64-bit splitmix state, 0 at
// start-up. Re-seeding mixes the time of day into the current state, so
// re-seeding twice with the same time never repeats earlier draws.
//
// Between re-seedings the source is a counter: the n-th draw from state s
// is unit(mix(s + n * kGamma)). A body that makes many draws can therefore
// work them out ahead, in any order and on several threads (`ahead`), and
// then move the state on past them at once (`skip`).
class RandomSource {
  public:
    static constexpr std::uint64_t kGamma = 0x9E3779B97F4A7C15ULL;

    explicit RandomSource(std::uint64_t state = 0) : s_(state) {}

    // Rnd: a uniform double in [0, 1).
    double next() {
        s_ += kGamma;
        return unit(mix(s_));
    }
    // What the n-th call of next() from now (n >= 1) will give; the state
    // does not change.
    double ahead(std::uint64_t n) const { return unit(mix(s_ + n * kGamma)); }
    // The state n calls of next() leave.
    void skip(std::uint64_t n) { s_ += n * kGamma; }
    // Rnd converted to single precision, for computations stated in float.
    float nextFloat() { return static_cast<float>(next()); }

    // Randomize Timer: `t` is seconds since local midnight.
    void reseed(double t) { s_ = mix(s_ ^ std::bit_cast<std::uint64_t>(t)); }

    std::uint64_t state() const { return s_; }
    void setState(std::uint64_t s) { s_ = s; }

    // The top 53 bits of a mixed state as a double in [0, 1).
    static double unit(std::uint64_t mixed) { return static_cast<double>(mixed >> 11) * 0x1.0p-53; }
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

  private:
    std::uint64_t s_;
};

}  // namespace zolvik
