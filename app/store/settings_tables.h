#pragma once

#include <string>
#include <vector>

#include "api/language_table.h"
#include "audio-routing/device_preference.h"
#include "audio-routing/windows_audio_routes.h"

namespace kelvra::app::store {

// Records nested in the settings. Texts are UTF-8, unlimited and not checked
// when read; whoever interprets a text checks it.

// One venue output after the first. Both keys are required when read.
struct VenueOutputSettings {
  audio_routing::DevicePreference output = audio_routing::DevicePreference::unchosen();
  std::string target_language;

  bool operator==(const VenueOutputSettings&) const = default;
};

// Venue interpretation setup (settings key `venue`).
struct VenueSettings {
  audio_routing::DevicePreference input;
  audio_routing::DevicePreference output;
  std::string provider = "doubao";
  std::string source_language = "zh";
  std::string target_language = "en";
  bool multi_output = false;
  std::vector<VenueOutputSettings> additional_outputs;
  std::string qwen_voice = "Tina";
  bool qwen_realtime_clone = true;
  std::string selected_qwen_clone;
  std::string doubao_voice;
  std::string selected_doubao_clone;

  bool operator==(const VenueSettings&) const = default;
};

// Explicit meeting languages of both directions (settings key
// `qwen_meeting_languages`, present only when set).
struct QwenMeetingLanguages {
  std::string speak_input = "zh";
  std::string speak_output = "en";
  std::string listen_input = "en";
  std::string listen_output = "zh";

  bool operator==(const QwenMeetingLanguages&) const = default;
};

// The four codes a translation direction gives: a single pair a->b speaks a
// to b and listens b to a; separate pairs keep their codes.
QwenMeetingLanguages meeting_languages_from_direction(const api::LanguagePair& direction);

// The cable routes are the routing layer's record.
using audio_routing::WindowsAudioRoutes;

// `text` as a JSON string; an invalid UTF-8 byte becomes U+FFFD.
std::string json_string(const std::string& text);

// The routes as one compact JSON object, keys in declared order, no white
// space; used as part of the audio preferences key.
std::string write_windows_audio_routes(const WindowsAudioRoutes& routes);

}  // namespace kelvra::app::store
