/*
 * Folds the bit pattern of a time into the generator's state.
 */
#include "platform/Random.h"

#include <bit>

namespace zolvik {

void RandomSource::reseed(double t) {
    s_ = mix(s_ ^ std::bit_cast<std::uint64_t>(t));
}

}  // namespace zolvik
