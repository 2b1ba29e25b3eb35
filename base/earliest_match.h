#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kelvra {

// Finds the earliest of several needles in one text, scanning left to right.
// Each needle's next occurrence is remembered and searched for again only
// once the scan has moved past it, so a whole scan reads the text once per
// needle, however many matches there are.
class EarliestMatch {
 public:
  // Both must outlive the object; empty needles never match.
  EarliestMatch(std::string_view text, std::span<const std::string_view> needles);

  struct Match {
    std::size_t needle;  // index into the needles
    std::size_t at;      // offset in the text
  };
  // The earliest occurrence at or after `from`: on equal offsets the longer
  // needle, then the earlier one. `from` must not decrease from call to call.
  std::optional<Match> next(std::size_t from);

 private:
  std::string_view text_;
  std::span<const std::string_view> needles_;
  std::vector<std::size_t> next_at_;  // npos: no occurrence left
};

}  // namespace kelvra
