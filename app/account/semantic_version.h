#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::app::account {

// A version as semantic versioning 2.0 writes it: three numbers without
// leading zeros, then an optional "-" pre-release and "+" build part, each
// made of dot-separated identifiers of ASCII letters, digits and "-".
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::vector<std::string> build;

  bool operator==(const SemanticVersion&) const = default;
};

// Nothing for anything else: "1.2", "v1.2.0", " 1.2.0", numbers too large
// for 64 bits, empty identifiers.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Precedence, with build metadata taking part: numbers first, then a
// version with a pre-release below the same one without, then a version
// without build part below the same one with. Identifiers of both parts
// compare numerically when both are digits (digits rank below letters),
// otherwise byte for byte; a list that is a prefix of the other ranks lower.
std::strong_ordering compare_versions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace kelvra::app::account
