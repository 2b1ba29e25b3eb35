/*
 * Maps the nested parts of the settings to TOML and back, as overload pairs of read_toml_value and
 * to_toml that the settings document picks by type. Each table reader lists its keys with the
 * members they fill and leaves the work to read_toml_record; each writer adds the same keys to a
 * new table. The key names are spelled out on both sides and must stay equal, or a saved value
 * would not be found on the next read.
 */
#include <array>

#include "app/record_mapping.h"

namespace kelvra::app {
namespace {

// The position of a name is the numeric value of its enumerator, so the order must follow
// NodePreference: value 1 is stored as "shanghai". Changing a text here makes files that hold the
// old one unreadable for this key.
constexpr std::array<std::string_view, 3> node_preference_names = {"auto", "shanghai", "singapore"};

}  // namespace

Status read_toml_value(const toml::node& node, const std::string& path, NodePreference& out) {
  return read_toml_unit_enum(node, path, "NodePreference", node_preference_names, out);
}

TomlValue to_toml(NodePreference node) {
  // The index is not range-checked, so node must hold a value from 0 to 2; a new enumerator needs
  // a name in the array first.
  return TomlValue::text(std::string(node_preference_names[static_cast<std::size_t>(node)]));
}

// Both keys are registered as required, unlike those of the other tables here, so an entry with an
// output but no target language fails the read instead of being half filled.
Status read_toml_value(const toml::node& node, const std::string& path, VenueOutputSettings& out) {
  const TomlField fields[] = {
      required_toml_field("output", out.output),
      required_toml_field("target_language", out.target_language),
  };
  return read_toml_record(node, path, "VenueOutputSettings", fields);
}

TomlValue to_toml(const VenueOutputSettings& output) {
  TomlValue table = TomlValue::table();
  table.add("output", TomlValue::text(output.output));
  table.add("target_language", TomlValue::text(output.target_language));
  return table;
}

// Some keys, such as qwen_voice and qwen_realtime_clone, also exist at the root of the settings
// file. The two sets are separate: the rules for missing root keys do not look into this table or
// change its values.
Status read_toml_value(const toml::node& node, const std::string& path, VenueSettings& out) {
  const TomlField fields[] = {
      toml_field("input", out.input),
      toml_field("output", out.output),
      toml_field("provider", out.provider),
      toml_field("source_language", out.source_language),
      toml_field("target_language", out.target_language),
      toml_field("multi_output", out.multi_output),
      toml_field("additional_outputs", out.additional_outputs),
      toml_field("qwen_voice", out.qwen_voice),
      toml_field("qwen_realtime_clone", out.qwen_realtime_clone),
      toml_field("selected_qwen_clone", out.selected_qwen_clone),
      toml_field("doubao_voice", out.doubao_voice),
      toml_field("selected_doubao_clone", out.selected_doubao_clone),
  };
  return read_toml_record(node, path, "VenueSettings", fields);
}

TomlValue to_toml(const VenueSettings& venue) {
  TomlValue table = TomlValue::table();
  table.add("input", TomlValue::text(venue.input));
  table.add("output", TomlValue::text(venue.output));
  table.add("provider", TomlValue::text(venue.provider));
  table.add("source_language", TomlValue::text(venue.source_language));
  table.add("target_language", TomlValue::text(venue.target_language));
  table.add("multi_output", TomlValue::flag(venue.multi_output));
  // The list goes through its own to_toml overload; the other members are plain texts and flags.
  table.add("additional_outputs", to_toml(venue.additional_outputs));
  table.add("qwen_voice", TomlValue::text(venue.qwen_voice));
  table.add("qwen_realtime_clone", TomlValue::flag(venue.qwen_realtime_clone));
  table.add("selected_qwen_clone", TomlValue::text(venue.selected_qwen_clone));
  table.add("doubao_voice", TomlValue::text(venue.doubao_voice));
  table.add("selected_doubao_clone", TomlValue::text(venue.selected_doubao_clone));
  return table;
}

// The settings hold this table as an optional, so it is read only for files that have it and
// written only when set.
Status read_toml_value(const toml::node& node, const std::string& path, QwenMeetingLanguages& out) {
  const TomlField fields[] = {
      toml_field("speak_input", out.speak_input),
      toml_field("speak_output", out.speak_output),
      toml_field("listen_input", out.listen_input),
      toml_field("listen_output", out.listen_output),
  };
  return read_toml_record(node, path, "QwenMeetingLanguages", fields);
}

TomlValue to_toml(const QwenMeetingLanguages& languages) {
  TomlValue table = TomlValue::table();
  table.add("speak_input", TomlValue::text(languages.speak_input));
  table.add("speak_output", TomlValue::text(languages.speak_output));
  table.add("listen_input", TomlValue::text(languages.listen_input));
  table.add("listen_output", TomlValue::text(languages.listen_output));
  return table;
}

// The ids are taken as text; whether such a device exists is not checked here.
Status read_toml_value(const toml::node& node, const std::string& path, WindowsAudioRoutes& out) {
  const TomlField fields[] = {
      toml_field("speak_render_id", out.speak_render_id),
      toml_field("speak_capture_id", out.speak_capture_id),
      toml_field("listen_render_id", out.listen_render_id),
      toml_field("listen_capture_id", out.listen_capture_id),
  };
  return read_toml_record(node, path, "WindowsAudioRoutes", fields);
}

TomlValue to_toml(const WindowsAudioRoutes& routes) {
  TomlValue table = TomlValue::table();
  table.add("speak_render_id", TomlValue::text(routes.speak_render_id));
  table.add("speak_capture_id", TomlValue::text(routes.speak_capture_id));
  table.add("listen_render_id", TomlValue::text(routes.listen_render_id));
  table.add("listen_capture_id", TomlValue::text(routes.listen_capture_id));
  return table;
}

}  // namespace kelvra::app
