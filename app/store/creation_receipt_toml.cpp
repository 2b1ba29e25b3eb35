/*
 * Maps voice creation receipts between TOML and their records. Each visit_fields overload lists
 * one record's keys once, and the shared templates run that list with a field reader to parse or a
 * field writer to build the table. The read_toml_value and to_toml overloads plug into the same
 * templates, so a receipt reaches its target, its outcome and the nested metadata by overload
 * choice on the member's type.
 */
#include "app/store/record_mapping.h"

namespace kelvra::app::store {
namespace {

constexpr auto required = FieldPresence::Required;
constexpr std::array<std::string_view, 2> target_names = {"Qwen", "Doubao"};
// The position is the variant index: "QwenReady" at index 3 makes a read emplace alternative 3,
// and a write looks up names[3]. The order must therefore match the variant's alternatives, and
// changing a text changes what is stored.
constexpr std::array<std::string_view, 5> outcome_names = {"Pending", "Unknown", "Rejected", "QwenReady", "Doubao"};

}  // namespace

// Field lists; see record_mapping.h. Outside the anonymous namespace so
// that the shared readers and writers find them by argument-dependent lookup.
template <RecordOf<CreationTarget::Qwen> R, class Field>
void visit_fields(R& qwen, Field& field) {
  field("scope", qwen.scope, required);
  field("preferred_name", qwen.preferred_name, required);
}

template <RecordOf<CreationTarget::Doubao> R, class Field>
void visit_fields(R& doubao, Field& field) {
  field("slot", doubao.slot, required);
}

template <RecordOf<DoubaoCreationMetadata> R, class Field>
void visit_fields(R& metadata, Field& field) {
  field("speaker_id", metadata.speaker_id, required);
  field("state", metadata.state, required);
  // With no presence argument, a std::optional member picks the reader's two-argument overload and
  // becomes Optional, while a plain one becomes Defaulted.
  field("model_type", metadata.model_type);
  field("available_training_times", metadata.available_training_times);
  field("created_at_ms", metadata.created_at_ms);
}

template <RecordOf<CreationOutcome::QwenReady> R, class Field>
void visit_fields(R& ready, Field& field) {
  field("voice", ready.voice, required);
}

template <RecordOf<CreationOutcome::Doubao> R, class Field>
void visit_fields(R& doubao, Field& field) {
  // An unknown key beside `metadata` fails the read, since a variant's fields are read with strict
  // keys; inside the metadata table that flag is off.
  field("metadata", doubao.metadata, required);
}

template <RecordOf<CreationReceipt> R, class Field>
void visit_fields(R& receipt, Field& field) {
  field("attempt_id", receipt.attempt_id, required);
  field("started_at_ms", receipt.started_at_ms, required);
  field("name", receipt.name, required);
  field("target", receipt.target, required);
  field("outcome", receipt.outcome, required);
  field("account_changed", receipt.account_changed);
}

Status read_toml_value(const toml::node& node, const std::string& path, CreationTarget& out) {
  return read_toml_variant(node, path, "CreationTarget", target_names, out.value);
}
TomlValue to_toml(const CreationTarget& target) { return to_toml_variant(target_names, target.value); }

Status read_toml_value(const toml::node& node, const std::string& path, DoubaoCreationMetadata& out) {
  return read_toml_fields(node, path, "DoubaoCreationMetadata", out);
}
TomlValue to_toml(const DoubaoCreationMetadata& metadata) { return write_toml_fields(metadata); }

Status read_toml_value(const toml::node& node, const std::string& path, CreationOutcome& out) {
  return read_toml_variant(node, path, "CreationOutcome", outcome_names, out.value);
}
TomlValue to_toml(const CreationOutcome& outcome) { return to_toml_variant(outcome_names, outcome.value); }

Status read_toml_value(const toml::node& node, const std::string& path, CreationReceipt& out) {
  return read_toml_fields(node, path, "CreationReceipt", out);
}
TomlValue to_toml(const CreationReceipt& receipt) { return write_toml_fields(receipt); }

}  // namespace kelvra::app::store
