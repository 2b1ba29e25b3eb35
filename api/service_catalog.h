#pragma once

#include <array>
#include <string_view>

#include "api/provider_kind.h"

namespace kelvra::api {

// What the program and the window call each service. The window's own
// copies (ui/qml/service_index.js) follow `window_name_*`.
struct ServiceNames {
  std::string_view setting;              // settings `provider` and relay addresses
  std::string_view model_label;          // the model, as the account card and start-up texts name it
  std::string_view window_name_chinese;  // the service picker's and captions' name
  std::string_view window_name_english;
};

// In ProviderKind order.
inline constexpr std::array<ServiceNames, 4> service_catalog = {{
    {"doubao", "豆包同声传译 2.0", "豆包同声传译", "Doubao Interpreter"},
    {"gemini", "Gemini 3.5 Live Translate", "Gemini Live", "Gemini Live"},
    {"openai", "OpenAI gpt-realtime-translate", "OpenAI Realtime", "OpenAI Realtime"},
    {"qwen", "千问 qwen3.8-livetranslate", "千问 Live", "Qwen Live"},
}};

constexpr const ServiceNames& service_names(ProviderKind kind) {
  return service_catalog[static_cast<std::size_t>(kind)];
}

}  // namespace kelvra::api
