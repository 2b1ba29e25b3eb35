/*
 * Converts the saved Qwen and Doubao voice records to and from TOML. Each record has one
 * visit_fields list that names its keys, and the shared field reader and writer both work from it,
 * so the two directions cannot drift apart. The read_toml_value and to_toml overloads tie each
 * type to those helpers. Enums go through the name tables below, and the Doubao slot goes through
 * the variant helpers.
 */
#include "app/store/record_mapping.h"

namespace kelvra::app::store {
namespace {

// The position of a name is the numeric value of its enumerator, because to_toml indexes these
// tables with the cast enum. Reordering the enum or the table alone would store the wrong name.
constexpr std::array<std::string_view, 2> qwen_region_names = {"intl", "beijing"};
constexpr std::array<std::string_view, 2> doubao_slot_names = {"Prepaid", "Postpaid"};
constexpr std::array<std::string_view, 5> doubao_state_names = {"NotFound", "Training", "Ready", "Failed", "Active"};

constexpr auto required = FieldPresence::Required;

}  // namespace

// Field lists; see record_mapping.h. Outside the anonymous namespace so
// that the shared readers and writers find them by argument-dependent lookup.
template <RecordOf<QwenVoiceScope> R, class Field>
void visit_fields(R& scope, Field& field) {
  field("region", scope.region, required);
  field("workspace_id", scope.workspace_id, required);
}

// The quoted keys are the stored format and need not follow a rename of the C++ members; changing
// one stops it from matching documents already saved.
template <RecordOf<QwenClonedVoice> R, class Field>
void visit_fields(R& voice, Field& field) {
  field("voice_id", voice.voice_id, required);
  field("target_model", voice.target_model, required);
  field("scope", voice.scope, required);
  // Passed without the required mark, unlike the other fields of this record.
  field("created_at", voice.created_at);
}

template <RecordOf<SavedQwenVoice> R, class Field>
void visit_fields(R& saved, Field& field) {
  field("name", saved.name, required);
  field("voice", saved.voice, required);
}

// Prepaid and Postpaid have a field list but no read_toml_value or to_toml of their own here; they
// are handled as alternatives of the slot's variant.
template <RecordOf<DoubaoVoiceSlot::Prepaid> R, class Field>
void visit_fields(R& prepaid, Field& field) {
  field("speaker_id", prepaid.speaker_id, required);
}

template <RecordOf<DoubaoVoiceSlot::Postpaid> R, class Field>
void visit_fields(R& postpaid, Field& field) {
  field("custom_speaker_id", postpaid.custom_speaker_id, required);
}

template <RecordOf<DoubaoClonedVoice> R, class Field>
void visit_fields(R& voice, Field& field) {
  field("slot", voice.slot, required);
  // Separate from the speaker_id that a prepaid slot keeps inside itself: this one belongs to the
  // voice whichever slot it has.
  field("speaker_id", voice.speaker_id, required);
  field("state", voice.state, required);
  field("model_type", voice.model_type, required);
  field("created_at_ms", voice.created_at_ms);
}

template <RecordOf<SavedDoubaoVoice> R, class Field>
void visit_fields(R& saved, Field& field) {
  field("name", saved.name, required);
  field("voice", saved.voice, required);
  // Marked required although the struct defaults it to false, so the stored record is expected to
  // state the approval explicitly.
  field("usage_approved", saved.usage_approved, required);
}

Status read_toml_value(const toml::node& node, const std::string& path, api::QwenRegion& out) {
  return read_toml_unit_enum(node, path, "QwenRegion", qwen_region_names, out);
}

// The cast is not range-checked, so the value must be a declared enumerator. A region with value 1
// is written as "beijing".
TomlValue to_toml(api::QwenRegion region) {
  return TomlValue::text(std::string(qwen_region_names[static_cast<std::size_t>(region)]));
}

Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceState& out) {
  return read_toml_unit_enum(node, path, "DoubaoVoiceState", doubao_state_names, out);
}

// Same indexing rule as for the region: a state with value 2 is written as "Ready".
TomlValue to_toml(DoubaoVoiceState state) {
  return TomlValue::text(std::string(doubao_state_names[static_cast<std::size_t>(state)]));
}

Status read_toml_value(const toml::node& node, const std::string& path, QwenVoiceScope& out) {
  return read_toml_fields(node, path, "QwenVoiceScope", out);
}
TomlValue to_toml(const QwenVoiceScope& scope) { return write_toml_fields(scope); }

Status read_toml_value(const toml::node& node, const std::string& path, QwenClonedVoice& out) {
  return read_toml_fields(node, path, "QwenClonedVoice", out);
}
TomlValue to_toml(const QwenClonedVoice& voice) { return write_toml_fields(voice); }

Status read_toml_value(const toml::node& node, const std::string& path, SavedQwenVoice& out) {
  return read_toml_fields(node, path, "SavedQwenVoice", out);
}
TomlValue to_toml(const SavedQwenVoice& saved) { return write_toml_fields(saved); }

Status read_toml_value(const toml::node& node, const std::string& path, DoubaoClonedVoice& out) {
  return read_toml_fields(node, path, "DoubaoClonedVoice", out);
}
TomlValue to_toml(const DoubaoClonedVoice& voice) { return write_toml_fields(voice); }

Status read_toml_value(const toml::node& node, const std::string& path, SavedDoubaoVoice& out) {
  return read_toml_fields(node, path, "SavedDoubaoVoice", out);
}
TomlValue to_toml(const SavedDoubaoVoice& saved) { return write_toml_fields(saved); }

// Reads into the variant held in the slot's value member. to_toml uses the same name table, so
// both directions agree on the spelling.
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceSlot& out) {
  return read_toml_variant(node, path, "DoubaoVoiceSlot", doubao_slot_names, out.value);
}
TomlValue to_toml(const DoubaoVoiceSlot& slot) { return to_toml_variant(doubao_slot_names, slot.value); }

}  // namespace kelvra::app::store
