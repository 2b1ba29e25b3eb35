/*
 * Keeps one upcoming offset per needle and picks the smallest on each call. The constructor makes
 * the first searches; next() repeats one only when `from` has passed the remembered offset.
 */
#include "base/earliest_match.h"

namespace kelvra {

EarliestMatch::EarliestMatch(std::string_view text, std::span<const std::string_view> needles)
    : text_(text), needles_(needles), next_at_(needles.size()) {
  for (std::size_t index = 0; index < needles.size(); ++index) {
    next_at_[index] = needles[index].empty() ? std::string_view::npos : text.find(needles[index]);
  }
}

std::optional<EarliestMatch::Match> EarliestMatch::next(std::size_t from) {
  std::optional<Match> best;
  for (std::size_t index = 0; index < needles_.size(); ++index) {
    std::size_t& at = next_at_[index];
    if (at != std::string_view::npos && at < from) at = text_.find(needles_[index], from);
    if (at == std::string_view::npos) continue;
    const bool earlier = !best || at < best->at;
    // With "ab" and "abc" both at offset 4, "abc" wins; equal lengths keep the lower index.
    const bool longer_here = best && at == best->at && needles_[index].size() > needles_[best->needle].size();
    if (earlier || longer_here) best = Match{index, at};
  }
  return best;
}

}  // namespace kelvra
