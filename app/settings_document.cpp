/*
 * Turns the settings record into TOML text and back. Reading parses the text, fills a default
 * Settings from the root table key by key, then corrects the result for keys the file lacks, and
 * that last step needs the parsed table as well as the record. Writing builds one root table in
 * memory and hands it to the TOML writer. The two directions share nothing but the key names, so a
 * key added to one must be added under the same name to the other.
 */
#include "app/settings_document.h"

#include <algorithm>

#include "api/qwen_workspace.h"
#include "app/record_mapping.h"

namespace kelvra::app {
namespace {

// Any integer is accepted and limited into 0..100.
Status read_speaker_volume(const toml::node& node, const std::string& path, std::uint32_t& out) {
  // The value must be a TOML integer: 50.0 and "50" give a null pointer here and fail the read,
  // while an integer out of range does not.
  const auto* integer = node.as_integer();
  if (integer == nullptr) return fail(toml_reading_error(node, path, "an integer"));
  // The clamp runs on 64 bits before the value is narrowed, so nothing can wrap: -5 becomes 0, 250
  // becomes 100, and 4294967297 becomes 100 rather than 1.
  out = static_cast<std::uint32_t>(std::clamp<std::int64_t>(integer->get(), 0, 100));
  return {};
}

// Each entry ties a key to the member of out that receives its value. Only speaker_volume brings
// its own reader, because it is limited while being read; speak_monitor_volume gets its limit
// later, in read_settings_document.
Status read_settings_table(const toml::table& root, Settings& out) {
  const TomlField fields[] = {
      toml_field("venue", out.venue),
      toml_field("direction", out.direction),
      optional_toml_field("qwen_meeting_languages", out.qwen_meeting_languages),
      toml_field("provider", out.provider),
      toml_field("access_mode", out.access_mode),
      toml_field("translation_node", out.translation_node),
      toml_field("access_mode_user_selected", out.access_mode_user_selected),
      toml_field("qwen_region", out.qwen_region),
      toml_field("qwen_workspace_id", out.qwen_workspace_id),
      toml_field("qwen_voice", out.qwen_voice),
      toml_field("qwen_realtime_clone", out.qwen_realtime_clone),
      toml_field("doubao_voice", out.doubao_voice),
      toml_field("qwen_clones", out.qwen_clones),
      toml_field("doubao_clones", out.doubao_clones),
      toml_field("voice_creations", out.voice_creations),
      toml_field("selected_qwen_clone", out.selected_qwen_clone),
      toml_field("selected_doubao_clone", out.selected_doubao_clone),
      toml_field("mic_source", out.mic_source),
      toml_field("listen_source", out.listen_source),
      toml_field("listen_output", out.listen_output),
      {"speaker_volume", FieldPresence::Defaulted,
       [&](const toml::node& n, const std::string& p) { return read_speaker_volume(n, p, out.speaker_volume); }},
      toml_field("listen_source_user_selected", out.listen_source_user_selected),
      toml_field("hifi_recommendation_dismissed", out.hifi_recommendation_dismissed),
      toml_field("windows_hifi_default_applied", out.windows_hifi_default_applied),
      toml_field("windows_meeting_speaker_default_applied", out.windows_meeting_speaker_default_applied),
      toml_field("windows_cables_verified", out.windows_cables_verified),
      toml_field("speak_monitor_enabled", out.speak_monitor_enabled),
      toml_field("speak_monitor_volume", out.speak_monitor_volume),
      toml_field("ui_language", out.ui_language),
      toml_field("dark_mode", out.dark_mode),
      toml_field("onboarding_complete", out.onboarding_complete),
      toml_field("configuration_coach_complete", out.configuration_coach_complete),
      toml_field("windows_audio", out.windows_audio),
      toml_field("windows_audio_auto", out.windows_audio_auto),
  };
  return read_toml_record(root, "", "Settings", fields);
}

// Files written before a key existed lack it; what stands in for it depends
// on which other keys the file names, never on their values.
void apply_presence_rules(const toml::table& root, Settings& settings) {
  // A file that names listen_source but not this flag counts as one where the user chose the
  // source; a file with neither key gives false.
  if (!root.contains("listen_source_user_selected")) {
    settings.listen_source_user_selected = root.contains("listen_source");
  }
  // A stored file predating the first-run guide belongs to a user who is
  // past it; only a missing or unreadable file shows the guide again.
  if (!root.contains("onboarding_complete")) settings.onboarding_complete = true;
  // This must come after the onboarding rule, since it copies the value settled there. A file with
  // neither key ends with both true; one that says onboarding_complete = false and lacks this key
  // ends with both false.
  if (!root.contains("configuration_coach_complete")) {
    settings.configuration_coach_complete = settings.onboarding_complete;
  }
  // A file that names a built-in voice key or has a selected clone, but not this flag, gets false.
  // With neither of them the value already in the record stays, and a flag present in the file is
  // left alone.
  if (!root.contains("qwen_realtime_clone") &&
      (root.contains("qwen_voice") || !settings.selected_qwen_clone.empty())) {
    settings.qwen_realtime_clone = false;
  }
}

}  // namespace

// The first failure in parsing or in reading a field ends the read with that error, so a caller
// gets a whole record or none.
Result<Settings> read_settings_document(std::string_view text) {
  auto root = parse_toml_document(text);
  if (!root) return fail(std::move(root.error()));
  Settings settings;
  if (auto status = read_settings_table(*root, settings); !status) return fail(std::move(status.error()));

  // Only the upper end needs a limit because the type is unsigned: 180 becomes 100 and 0 stays 0.
  settings.speak_monitor_volume = std::min<std::uint8_t>(settings.speak_monitor_volume, 100);
  // The parsed table is passed along because the record alone cannot show whether a value came
  // from the file or is a default.
  apply_presence_rules(*root, settings);
  // An id that cannot be normalised does not fail the read; the text stays as the file had it.
  if (auto id = api::normalize_qwen_workspace_id(settings.qwen_workspace_id)) {
    settings.qwen_workspace_id = std::move(*id);
  }
  return settings;
}

// Every key that apply_presence_rules tests is written here whatever its value, so those rules do
// not act on a file this function produced.
Result<std::string> write_settings_document(const Settings& s) {
  TomlValue root = TomlValue::table();
  root.add("venue", to_toml(s.venue));
  root.add("direction", TomlValue::text(s.direction));
  // The one key that may be left out: an unset optional writes nothing instead of an empty table,
  // which keeps "not set" distinct from "set".
  if (s.qwen_meeting_languages) root.add("qwen_meeting_languages", to_toml(*s.qwen_meeting_languages));
  root.add("provider", TomlValue::text(s.provider));
  root.add("access_mode", TomlValue::text(s.access_mode));
  root.add("translation_node", to_toml(s.translation_node));
  root.add("access_mode_user_selected", TomlValue::flag(s.access_mode_user_selected));
  root.add("qwen_region", TomlValue::text(s.qwen_region));
  root.add("qwen_workspace_id", TomlValue::text(s.qwen_workspace_id));
  root.add("qwen_voice", TomlValue::text(s.qwen_voice));
  root.add("qwen_realtime_clone", TomlValue::flag(s.qwen_realtime_clone));
  root.add("doubao_voice", TomlValue::text(s.doubao_voice));
  root.add("qwen_clones", to_toml(s.qwen_clones));
  root.add("doubao_clones", to_toml(s.doubao_clones));
  root.add("voice_creations", to_toml(s.voice_creations));
  root.add("selected_qwen_clone", TomlValue::text(s.selected_qwen_clone));
  root.add("selected_doubao_clone", TomlValue::text(s.selected_doubao_clone));
  root.add("mic_source", TomlValue::text(s.mic_source));
  root.add("listen_source", TomlValue::text(s.listen_source));
  root.add("listen_output", TomlValue::text(s.listen_output));
  // Written as held in the record; the 0..100 limit is applied when the file is read.
  root.add("speaker_volume", TomlValue::integer(s.speaker_volume));
  root.add("listen_source_user_selected", TomlValue::flag(s.listen_source_user_selected));
  root.add("hifi_recommendation_dismissed", TomlValue::flag(s.hifi_recommendation_dismissed));
  root.add("windows_hifi_default_applied", TomlValue::flag(s.windows_hifi_default_applied));
  root.add("windows_meeting_speaker_default_applied", TomlValue::flag(s.windows_meeting_speaker_default_applied));
  root.add("windows_cables_verified", TomlValue::text(s.windows_cables_verified));
  root.add("speak_monitor_enabled", TomlValue::flag(s.speak_monitor_enabled));
  root.add("speak_monitor_volume", TomlValue::integer(s.speak_monitor_volume));
  root.add("ui_language", TomlValue::text(s.ui_language));
  root.add("dark_mode", TomlValue::flag(s.dark_mode));
  root.add("onboarding_complete", TomlValue::flag(s.onboarding_complete));
  root.add("configuration_coach_complete", TomlValue::flag(s.configuration_coach_complete));
  root.add("windows_audio", to_toml(s.windows_audio));
  root.add("windows_audio_auto", TomlValue::flag(s.windows_audio_auto));
  return write_toml_document(root);
}

}  // namespace kelvra::app
