/*
 * Tells the shared TOML readers and writers how to store the records and small value types nested
 * in the settings. Records go through a visit_fields list that read_toml_fields and
 * write_toml_fields use, while enumerations, device preferences and the listen source are each
 * kept as a single text. The read_toml_value and to_toml of a type must agree on the stored form,
 * or a saved file would read back as something else.
 */
#include "app/store/record_mapping.h"

namespace kelvra::app::store {
namespace {

// The position of a name is the number of its enumerator, since to_toml indexes this list with the
// cast value: 1 is written as "shanghai". A new or moved enumerator needs the same change here,
// and a renamed text no longer matches files already saved.
constexpr std::array<std::string_view, 3> node_preference_names = {"auto", "shanghai", "singapore"};

}  // namespace

// Field lists; see record_mapping.h. Outside the anonymous namespace so
// that the shared readers and writers find them by argument-dependent lookup.
template <RecordOf<VenueOutputSettings> R, class Field>
void visit_fields(R& output, Field& field) {
  // One additional output that lacks either key fails the read of the whole settings document,
  // unlike the venue's own fields below, which fall back to defaults.
  field("output", output.output, FieldPresence::Required);
  field("target_language", output.target_language, FieldPresence::Required);
}

template <RecordOf<VenueSettings> R, class Field>
void visit_fields(R& venue, Field& field) {
  field("input", venue.input);
  field("output", venue.output);
  field("provider", venue.provider);
  field("source_language", venue.source_language);
  field("target_language", venue.target_language);
  field("multi_output", venue.multi_output);
  field("additional_outputs", venue.additional_outputs);
  field("qwen_voice", venue.qwen_voice);
  field("qwen_realtime_clone", venue.qwen_realtime_clone);
  field("selected_qwen_clone", venue.selected_qwen_clone);
  field("doubao_voice", venue.doubao_voice);
  field("selected_doubao_clone", venue.selected_doubao_clone);
}

template <RecordOf<QwenMeetingLanguages> R, class Field>
void visit_fields(R& languages, Field& field) {
  field("speak_input", languages.speak_input);
  field("speak_output", languages.speak_output);
  field("listen_input", languages.listen_input);
  field("listen_output", languages.listen_output);
}

// The same four keys are spelled out again in write_windows_audio_routes, which does not use this
// list, so a route added to the record has to be added in both places.
template <RecordOf<WindowsAudioRoutes> R, class Field>
void visit_fields(R& routes, Field& field) {
  field("speak_render_id", routes.speak_render_id);
  field("speak_capture_id", routes.speak_capture_id);
  field("listen_render_id", routes.listen_render_id);
  field("listen_capture_id", routes.listen_capture_id);
}

// A text outside the list is an error here, in contrast to the access mode below.
Status read_toml_value(const toml::node& node, const std::string& path, NodePreference& out) {
  return read_toml_unit_enum(node, path, "NodePreference", node_preference_names, out);
}

TomlValue to_toml(NodePreference node) {
  return TomlValue::text(std::string(node_preference_names[static_cast<std::size_t>(node)]));
}

Status read_toml_value(const toml::node& node, const std::string& path, AccessMode& out) {
  std::string text;
  if (Status read = read_toml_value(node, path, text); !read) return read;
  // Only the exact personal key name selects PersonalKey; other texts read as Managed without an
  // error. An unknown mode is therefore written back under the name of Managed at the next save.
  out = text == access_mode_name(AccessMode::PersonalKey) ? AccessMode::PersonalKey : AccessMode::Managed;
  return {};
}

TomlValue to_toml(AccessMode mode) { return TomlValue::text(std::string(access_mode_name(mode))); }

Status read_toml_value(const toml::node& node, const std::string& path, audio_routing::DevicePreference& out) {
  std::string text;
  if (Status read = read_toml_value(node, path, text); !read) return read;
  // The conversion has no error path, so only a node that is not a string fails the read.
  out = audio_routing::device_preference_from_text(text);
  return {};
}

TomlValue to_toml(const audio_routing::DevicePreference& preference) {
  return TomlValue::text(audio_routing::device_preference_text(preference));
}

Status read_toml_value(const toml::node& node, const std::string& path, ListenSourceSetting& out) {
  std::string text;
  if (Status read = read_toml_value(node, path, text); !read) return read;
  // As with device preferences, the text itself cannot fail the read at this point.
  out = listen_source_from_text(text);
  return {};
}

TomlValue to_toml(const ListenSourceSetting& source) { return TomlValue::text(listen_source_text(source)); }

// Passing `path` on lets an error inside a nested record name the full key path, not just the
// inner key.
Status read_toml_value(const toml::node& node, const std::string& path, VenueOutputSettings& out) {
  return read_toml_fields(node, path, "VenueOutputSettings", out);
}
TomlValue to_toml(const VenueOutputSettings& output) { return write_toml_fields(output); }

Status read_toml_value(const toml::node& node, const std::string& path, VenueSettings& out) {
  return read_toml_fields(node, path, "VenueSettings", out);
}
TomlValue to_toml(const VenueSettings& venue) { return write_toml_fields(venue); }

Status read_toml_value(const toml::node& node, const std::string& path, QwenMeetingLanguages& out) {
  return read_toml_fields(node, path, "QwenMeetingLanguages", out);
}
TomlValue to_toml(const QwenMeetingLanguages& languages) { return write_toml_fields(languages); }

Status read_toml_value(const toml::node& node, const std::string& path, WindowsAudioRoutes& out) {
  return read_toml_fields(node, path, "WindowsAudioRoutes", out);
}
TomlValue to_toml(const WindowsAudioRoutes& routes) { return write_toml_fields(routes); }

}  // namespace kelvra::app::store
