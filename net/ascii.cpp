/*
 * Compares texts by lowering both sides character by character; texts of different length are
 * unequal.
 */
#include "net/ascii.h"

#include <algorithm>

#include "base/ascii.h"

namespace kelvra::net {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace kelvra::net
