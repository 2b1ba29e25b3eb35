#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/store/creation_receipt.h"
#include "app/store/listen_source_setting.h"
#include "app/store/settings_tables.h"
#include "app/store/voice_records.h"
#include "audio-routing/device_preference.h"

namespace kelvra::app::store {

// Preferred translation node; stored as "auto", "shanghai", "singapore".
enum class NodePreference : std::uint8_t { Auto, Shanghai, Singapore };

// How the program reaches the translation services: through the account
// service or with the user's own keys. Stored as "managed" or
// "personal_key"; any other stored text reads as Managed.
enum class AccessMode : std::uint8_t { Managed, PersonalKey };

// The stored text of `mode`.
std::string_view access_mode_name(AccessMode mode);

// The whole user configuration, the root table of settings.toml. A plain
// value: copy it, change the copy, save it, adopt it once the save succeeded.
// Fields are in stored order; the defaults are those of a first run.
struct Settings {
  VenueSettings venue;
  // "zh-en", "en-zh", "a->b" or "a->b|c->d".
  std::string direction = "zh-en";
  std::optional<QwenMeetingLanguages> qwen_meeting_languages;
  // "doubao", "gemini", "openai" or "qwen"; other texts are kept as written.
  std::string provider = "doubao";
  AccessMode access_mode = AccessMode::Managed;
  NodePreference translation_node = NodePreference::Auto;
  bool access_mode_user_selected = false;
  // Exactly "intl" selects the international region; any other text Beijing.
  std::string qwen_region = "beijing";
  std::string qwen_workspace_id;
  std::string qwen_voice = "Tina";
  bool qwen_realtime_clone = true;
  // Empty: no fixed voice (the real-time clone of the speaker).
  std::string doubao_voice;
  std::vector<SavedQwenVoice> qwen_clones;
  std::vector<SavedDoubaoVoice> doubao_clones;
  std::vector<CreationReceipt> voice_creations;
  std::string selected_qwen_clone;
  std::string selected_doubao_clone;
  // The system default, off, a device id or a device name.
  audio_routing::DevicePreference mic_source;
  ListenSourceSetting listen_source;
  // The system default or a device id.
  audio_routing::DevicePreference listen_output;
  std::uint32_t speaker_volume = 100;  // percent, 0..100
  bool listen_source_user_selected = false;
  bool hifi_recommendation_dismissed = false;
  bool windows_hifi_default_applied = false;
  bool windows_meeting_speaker_default_applied = false;
  // Cable signature of the routes that passed the cable test; empty: none.
  std::string windows_cables_verified;
  bool speak_monitor_enabled = true;
  std::uint8_t speak_monitor_volume = 15;  // percent, 0..100 once loaded
  // "en" or "zh".
  std::string ui_language = "en";
  bool dark_mode = false;
  bool onboarding_complete = false;
  bool configuration_coach_complete = false;
  WindowsAudioRoutes windows_audio;
  // The speak route was filled in from detection, which may replace it.
  bool windows_audio_auto = false;
  // The user installed the cable: the program loads it again whenever the
  // sound server lacks it (it lives only as long as the server).
  bool virtual_cable_installed = false;
  bool hifi_cable_installed = false;

  bool operator==(const Settings&) const = default;
};

// True exactly when the user chose the access mode and it is PersonalKey.
bool uses_personal_key_mode(const Settings& settings);

}  // namespace kelvra::app::store
