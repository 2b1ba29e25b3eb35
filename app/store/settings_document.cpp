/*
 * Maps the text of the settings file to a Settings record and back, with one field list naming
 * each key beside its member. Reading parses the text, fills a record that starts from its
 * defaults, and only then limits the monitor volume, applies the rules for absent keys and
 * normalises the workspace id. Those rules need the parsed table as well as the record, because
 * the record alone cannot tell an absent key from one stored with its default value. Writing
 * passes the record straight to the shared writer.
 */
#include "app/store/settings_document.h"

#include <algorithm>

#include "api/qwen_workspace.h"
#include "app/store/record_mapping.h"

namespace kelvra::app::store {

// Every top-level key takes the default record's value when missing.
template <RecordOf<Settings> R, class Field>
void visit_fields(R& s, Field& field) {
  field("venue", s.venue);
  field("direction", s.direction);
  field("qwen_meeting_languages", s.qwen_meeting_languages);
  field("provider", s.provider);
  field("access_mode", s.access_mode);
  field("translation_node", s.translation_node);
  field("access_mode_user_selected", s.access_mode_user_selected);
  field("qwen_region", s.qwen_region);
  field("qwen_workspace_id", s.qwen_workspace_id);
  field("qwen_voice", s.qwen_voice);
  field("qwen_realtime_clone", s.qwen_realtime_clone);
  field("doubao_voice", s.doubao_voice);
  field("qwen_clones", s.qwen_clones);
  field("doubao_clones", s.doubao_clones);
  field("voice_creations", s.voice_creations);
  field("selected_qwen_clone", s.selected_qwen_clone);
  field("selected_doubao_clone", s.selected_doubao_clone);
  field("mic_source", s.mic_source);
  field("listen_source", s.listen_source);
  field("listen_output", s.listen_output);
  // A stored 250 reads as 100 and -5 as 0 instead of failing the read. `speak_monitor_volume` has
  // no such step here; read_settings_document limits it afterwards.
  field.clamped_percent("speaker_volume", s.speaker_volume);
  field("listen_source_user_selected", s.listen_source_user_selected);
  field("hifi_recommendation_dismissed", s.hifi_recommendation_dismissed);
  field("windows_hifi_default_applied", s.windows_hifi_default_applied);
  field("windows_meeting_speaker_default_applied", s.windows_meeting_speaker_default_applied);
  field("windows_cables_verified", s.windows_cables_verified);
  field("speak_monitor_enabled", s.speak_monitor_enabled);
  field("speak_monitor_volume", s.speak_monitor_volume);
  field("ui_language", s.ui_language);
  field("dark_mode", s.dark_mode);
  field("onboarding_complete", s.onboarding_complete);
  field("configuration_coach_complete", s.configuration_coach_complete);
  field("windows_audio", s.windows_audio);
  field("windows_audio_auto", s.windows_audio_auto);
  field("virtual_cable_installed", s.virtual_cable_installed);
  field("hifi_cable_installed", s.hifi_cable_installed);
}

// Queues the key with a function that holds `value` by reference, so the record must outlive the
// reader's use of `fields_`.
void TomlFieldReader::clamped_percent(std::string_view key, std::uint32_t& value) {
  fields_.push_back({key, FieldPresence::Defaulted, [&value](const toml::node& node, const std::string& path) {
                       const auto* integer = node.as_integer();
                       if (integer == nullptr) return Status(fail(toml_reading_error(node, path, "an integer")));
                       // The clamp works on the signed 64-bit number before the cast. Cast first,
                       // -1 would become 4294967295 and end as 100 instead of 0.
                       value = static_cast<std::uint32_t>(std::clamp<std::int64_t>(integer->get(), 0, 100));
                       return Status{};
                     }});
}

namespace {

// Files written before a key existed lack it; what stands in for it depends
// on which other keys the file names, never on their values.
void apply_presence_rules(const toml::table& root, Settings& settings) {
  if (!root.contains("listen_source_user_selected")) {
    settings.listen_source_user_selected = root.contains("listen_source");
  }
  // A stored file predating the first-run guide belongs to a user who is
  // past it; only a missing or unreadable file shows the guide again.
  if (!root.contains("onboarding_complete")) settings.onboarding_complete = true;
  // Must follow the onboarding rule: a file lacking both keys gets true for both, while a stored
  // `onboarding_complete = false` carries over to the coach.
  if (!root.contains("configuration_coach_complete")) {
    settings.configuration_coach_complete = settings.onboarding_complete;
  }
  // `qwen_voice` counts by being named at all, but the selected clone counts only when its text is
  // not empty.
  if (!root.contains("qwen_realtime_clone") &&
      (root.contains("qwen_voice") || !settings.selected_qwen_clone.empty())) {
    settings.qwen_realtime_clone = false;
  }
}

}  // namespace

Result<Settings> read_settings_document(std::string_view text) {
  auto root = parse_toml_document(text);
  if (!root) return fail(std::move(root.error()));
  Settings settings;
  if (auto status = read_toml_fields(*root, "", "Settings", settings); !status) {
    return fail(std::move(status.error()));
  }

  settings.speak_monitor_volume = std::min<std::uint8_t>(settings.speak_monitor_volume, 100);
  apply_presence_rules(*root, settings);
  // When the normaliser gives nothing, the stored id stays as read and the read still succeeds.
  if (auto id = api::normalize_qwen_workspace_id(settings.qwen_workspace_id)) {
    settings.qwen_workspace_id = std::move(*id);
  }
  return settings;
}

Result<std::string> write_settings_document(const Settings& settings) {
  return write_toml_document(write_toml_fields(settings));
}

}  // namespace kelvra::app::store
