#pragma once

#include <cstdint>

namespace kelvra::api {

// The four services. The numbers are the service pickers' row indices
// (`service_index`, `venue_provider_index`; ui/qml/service_index.js names
// them for the screens).
enum class ProviderKind : std::uint8_t {
  DoubaoAst = 0,
  GeminiLiveTranslate = 1,
  OpenAiTranslate = 2,
  QwenLiveTranslate = 3,
};

// The service of a picker row; a row outside 0..3 means Doubao.
constexpr ProviderKind service_kind_from_index(int index) {
  return index >= 0 && index <= 3 ? static_cast<ProviderKind>(index) : ProviderKind::DoubaoAst;
}

constexpr int service_index_of(ProviderKind kind) { return static_cast<int>(kind); }

}  // namespace kelvra::api
