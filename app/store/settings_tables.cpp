/*
 * Turns the cable routes into compact JSON text and a language pair into the codes of both meeting
 * directions.
 */
#include "app/store/settings_tables.h"

#include <nlohmann/json.hpp>

namespace kelvra::app::store {
std::string json_string(const std::string& text) {
  // A stray invalid byte must not throw; it becomes U+FFFD.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Joined by hand because a default nlohmann object sorts its keys, which would lose the declared
// order. Each id goes through json_string, so quotes and backslashes are escaped.
std::string write_windows_audio_routes(const WindowsAudioRoutes& routes) {
  std::string out = "{";
  out += "\"speak_render_id\":" + json_string(routes.speak_render_id);
  out += ",\"speak_capture_id\":" + json_string(routes.speak_capture_id);
  out += ",\"listen_render_id\":" + json_string(routes.listen_render_id);
  out += ",\"listen_capture_id\":" + json_string(routes.listen_capture_id);
  out += "}";
  return out;
}

QwenMeetingLanguages meeting_languages_from_direction(const api::LanguagePair& direction) {
  return QwenMeetingLanguages{
      .speak_input = std::string(direction.speak_source()),
      .speak_output = std::string(direction.speak_target()),
      .listen_input = std::string(direction.listen_from()),
      .listen_output = std::string(direction.listen_to()),
  };
}

}  // namespace kelvra::app::store
