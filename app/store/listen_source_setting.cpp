/*
 * Converts the listen source between its stored text and a typed setting: exact words are tried
 * first, then the prefix, then a catch-all that keeps the text whole.
 */
#include "app/store/listen_source_setting.h"

namespace kelvra::app::store {
namespace {

constexpr std::string_view app_prefix = "app:";

}  // namespace

ListenSourceSetting listen_source_from_text(std::string_view text) {
  using Kind = ListenSourceSetting::Kind;
  if (text == "off") return ListenSourceSetting::off();
  if (text == "meeting-bus") return ListenSourceSetting::meeting_bus();
  if (text == "system") return ListenSourceSetting::system();
  // "app:" alone gives App with an empty value and is written back as "app:".
  if (text.starts_with(app_prefix)) return ListenSourceSetting::app(std::string(text.substr(app_prefix.size())));
  // Matching is case-sensitive, so "System" lands here as Text.
  return {Kind::Text, std::string(text)};
}

std::string listen_source_text(const ListenSourceSetting& source) {
  switch (source.kind) {
    case ListenSourceSetting::Kind::Off: return "off";
    case ListenSourceSetting::Kind::MeetingBus: return "meeting-bus";
    case ListenSourceSetting::Kind::System: return "system";
    case ListenSourceSetting::Kind::App: return std::string(app_prefix) + source.value;
    case ListenSourceSetting::Kind::Text: break;
  }
  return source.value;
}

}  // namespace kelvra::app::store
