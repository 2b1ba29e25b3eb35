#pragma once

#include <optional>
#include <string>

namespace kelvra::app::store {

// The user's personal API keys, one per service; absent when none is
// stored. Any text is kept as given, the empty text included.
struct Credentials {
  std::optional<std::string> doubao{};
  std::optional<std::string> gemini{};
  std::optional<std::string> openai{};
  std::optional<std::string> qwen{};

  bool operator==(const Credentials&) const = default;
};

}  // namespace kelvra::app::store
