/*
 * Draws a uniform index below `bound`, which must not be 0, from a per-thread generator.
 */
#include "base/select.h"

#include <random>

namespace kelvra::detail {

std::size_t random_below(std::size_t bound) {
  thread_local std::minstd_rand generator{std::random_device{}()};
  return std::uniform_int_distribution<std::size_t>(0, bound - 1)(generator);
}

}  // namespace kelvra::detail
