#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::api {

// The two questions the language list models ask of the language table.
// The table and its pair rules live with the settings; whoever builds the
// models passes them in here.
struct LanguageRecord {
  std::string code;
  std::string native_name;
  std::string chinese_name;
  std::string english_name;
};

struct LanguageCatalog {
  // The table record with exactly this code, or nothing.
  std::function<std::optional<LanguageRecord>(std::string_view code)> find_language;
  // Whether the service (0 Doubao, 1 Gemini, 2 OpenAI, 3 Qwen) translates
  // each of the two codes into the other under the pair rule; identical codes
  // give false.
  std::function<bool(int service, bool pair_rule, std::string_view first, std::string_view second)>
      languages_equivalent;
};

}  // namespace kelvra::api
