// 2/pi and pi/2 as 64-bit words (pi_words.inc, from tools/gen_pi_words.py):
// the bits the sine's exact reduction works with, shared with the readers
// that need pi to more than a double's precision, so that every part of the
// program uses the very same pi.
#pragma once

#include <array>
#include <cstdint>

namespace calkowanie::pi_words {
#include "calkowanie/pi_words.inc"
}  // namespace calkowanie::pi_words
