/*
 * Parses version texts strictly and puts the parsed values in a total order. The parser cuts off
 * the build part, then the pre-release part, then reads three numbers; one bad part makes the
 * whole result empty. Comparison walks numbers, pre-release and build in that order and stops at
 * the first difference. Two versions compare equal only when all their fields are equal, which
 * keeps the order in step with operator==.
 */
#include "app/account/semantic_version.h"

#include <algorithm>
#include <charconv>

#include "base/ascii.h"

namespace kelvra::app::account {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_digit(c); });
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
  // "0" passes but "01" does not. Checking for digits first also keeps out signs and spaces.
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits are already checked, so what fails here is overflow: 18446744073709551616 is one
  // too large.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at "." into identifiers of letters, digits and "-"; pre-release
// identifiers of digits alone may not have leading zeros.
std::optional<std::vector<std::string>> parse_identifiers(std::string_view text, bool pre_release) {
  std::vector<std::string> identifiers;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view identifier = text.substr(0, dot);
    // Catches an empty part, a doubled dot and a trailing dot: after "a." the remaining text is
    // empty, and the next pass rejects it.
    if (identifier.empty()) return std::nullopt;
    if (!std::all_of(identifier.begin(), identifier.end(), [](char c) { return is_ascii_alnum(c) || c == '-'; })) {
      return std::nullopt;
    }
    // "1.0.0-01" is refused, while "1.0.0-0a" (not digits alone) and "1.0.0+01" (build part) are
    // accepted.
    if (pre_release && all_digits(identifier) && identifier.size() > 1 && identifier.front() == '0') {
      return std::nullopt;
    }
    identifiers.emplace_back(identifier);
    if (dot == std::string_view::npos) return identifiers;
    text.remove_prefix(dot + 1);
  }
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // By value without overflow: strip leading zeros (build identifiers
    // may have them), then the longer number is larger.
    const auto a_value = a.substr(std::min(a.find_first_not_of('0'), a.size()));
    // For zeros alone find_first_not_of gives npos, which min turns into the size; "0" and "000"
    // both become empty and so equal in value.
    const auto b_value = b.substr(std::min(b.find_first_not_of('0'), b.size()));
    if (auto order = a_value.size() <=> b_value.size(); order != 0) return order;
    // At equal length, byte order of digits is numeric order.
    if (auto order = a_value <=> b_value; order != 0) return order;
    // Equal values with different zeros still differ as text, so the longer one ranks higher: "01"
    // above "1".
    return a.size() <=> b.size();
  }
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a <=> b;
}

std::strong_ordering compare_lists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t index = 0; index < common; ++index) {
    if (auto order = compare_identifier(a[index], b[index]); order != 0) return order;
  }
  return a.size() <=> b.size();
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  std::string_view build_text;
  bool has_build = false;
  // The "+" must be cut first because a build part may contain "-": in "1.0.0+a-b" the dash would
  // otherwise start a pre-release. A second "+" stays in the build text and fails the identifier
  // check.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    build_text = text.substr(plus + 1);
    text = text.substr(0, plus);
    has_build = true;
  }
  std::string_view pre_text;
  bool has_pre = false;
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    pre_text = text.substr(dash + 1);
    text = text.substr(0, dash);
    // The flag tells "1.0.0-" from "1.0.0": the empty part is then parsed and refused, not taken
    // as absent.
    has_pre = true;
  }

  SemanticVersion version;
  std::uint64_t* numbers[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t index = 0; index < 3; ++index) {
    const std::size_t dot = text.find('.');
    if ((index < 2) == (dot == std::string_view::npos)) return std::nullopt;
    auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *numbers[index] = *number;
    if (dot != std::string_view::npos) text.remove_prefix(dot + 1);
  }
  if (has_pre) {
    auto identifiers = parse_identifiers(pre_text, true);
    if (!identifiers) return std::nullopt;
    version.pre_release = std::move(*identifiers);
  }
  if (has_build) {
    auto identifiers = parse_identifiers(build_text, false);
    if (!identifiers) return std::nullopt;
    version.build = std::move(*identifiers);
  }
  return version;
}

std::strong_ordering compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  // Must come before compare_lists, which would rank the empty list lower and so put 1.0.0 below
  // 1.0.0-rc.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (auto order = compare_lists(a.pre_release, b.pre_release); order != 0) return order;
  return compare_lists(a.build, b.build);
}

}  // namespace kelvra::app::account
