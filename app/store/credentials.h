#pragma once

#include <optional>
#include <string>

#include "api/provider_kind.h"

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

// The key of `service` in a record of the four keys (these credentials or
// the keys a session uses).
template <class Keys>
auto& service_key(Keys& keys, api::ProviderKind service) {
  switch (service) {
    case api::ProviderKind::GeminiLiveTranslate: return keys.gemini;
    case api::ProviderKind::OpenAiTranslate: return keys.openai;
    case api::ProviderKind::QwenLiveTranslate: return keys.qwen;
    case api::ProviderKind::DoubaoAst: break;
  }
  return keys.doubao;
}

}  // namespace kelvra::app::store
