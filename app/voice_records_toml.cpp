/*
 * Maps the saved Qwen and Doubao voice records to and from TOML. Each record has a reader that
 * lists its fields for the shared record mapping and a to_toml that writes the same keys; nested
 * records go through their own pair. A key renamed or added on one side has to change on the
 * other, or saved settings no longer read back. Readers report a failure through their Status.
 */
#include <array>

#include "app/record_mapping.h"

namespace kelvra::app {
namespace {

// to_toml uses the enumerator's number as the index, so the names must stand in enumerator order:
// value 0 is written as "intl", value 1 as "beijing".
constexpr std::array<std::string_view, 2> qwen_region_names = {"intl", "beijing"};
// Position is meaning here as well: the state with value 2 is written as "Ready". Reordering the
// names would change what existing settings say.
constexpr std::array<std::string_view, 5> doubao_state_names = {"NotFound", "Training", "Ready", "Failed", "Active"};

}  // namespace

// Stands apart from the read_toml_value overloads under its own name, so a region field needs the
// explicit reader entry that QwenVoiceScope gives it.
Status read_toml_qwen_region(const toml::node& node, const std::string& path, api::QwenRegion& out) {
  return read_toml_unit_enum(node, path, "QwenRegion", qwen_region_names, out);
}

TomlValue to_toml(api::QwenRegion region) {
  // The cast is unchecked and expects a declared region.
  return TomlValue::text(std::string(qwen_region_names[static_cast<std::size_t>(region)]));
}

Status read_toml_value(const toml::node& node, const std::string& path, QwenVoiceScope& out) {
  // The entries refer to members of `out`, so after a failure some of them may already be written;
  // use `out` only on success.
  const TomlField fields[] = {
      {"region", FieldPresence::Required,
       [&](const toml::node& n, const std::string& p) { return read_toml_qwen_region(n, p, out.region); }},
      required_toml_field("workspace_id", out.workspace_id),
  };
  return read_toml_record(node, path, "QwenVoiceScope", fields);
}

TomlValue to_toml(const QwenVoiceScope& scope) {
  TomlValue table = TomlValue::table();
  table.add("region", to_toml(scope.region));
  table.add("workspace_id", TomlValue::text(scope.workspace_id));
  return table;
}

Status read_toml_value(const toml::node& node, const std::string& path, QwenClonedVoice& out) {
  const TomlField fields[] = {
      required_toml_field("voice_id", out.voice_id),
      required_toml_field("target_model", out.target_model),
      required_toml_field("scope", out.scope),
      optional_toml_field("created_at", out.created_at),
  };
  return read_toml_record(node, path, "QwenClonedVoice", fields);
}

TomlValue to_toml(const QwenClonedVoice& voice) {
  TomlValue table = TomlValue::table();
  table.add("voice_id", TomlValue::text(voice.voice_id));
  table.add("target_model", TomlValue::text(voice.target_model));
  table.add("scope", to_toml(voice.scope));
  // TOML has no null, so an unset time is left out of the table, and the reader takes the key as
  // optional.
  if (voice.created_at) table.add("created_at", TomlValue::text(*voice.created_at));
  return table;
}

Status read_toml_value(const toml::node& node, const std::string& path, SavedQwenVoice& out) {
  const TomlField fields[] = {
      required_toml_field("name", out.name),
      required_toml_field("voice", out.voice),
  };
  return read_toml_record(node, path, "SavedQwenVoice", fields);
}

TomlValue to_toml(const SavedQwenVoice& saved) {
  TomlValue table = TomlValue::table();
  table.add("name", TomlValue::text(saved.name));
  table.add("voice", to_toml(saved.voice));
  return table;
}

Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceSlot& out) {
  // Both alternatives are read into locals, and out.value is assigned once the whole slot has been
  // read, so a failed read leaves the slot as it was.
  DoubaoVoiceSlot::Prepaid prepaid;
  DoubaoVoiceSlot::Postpaid postpaid;
  const TomlField prepaid_fields[] = {required_toml_field("speaker_id", prepaid.speaker_id)};
  const TomlField postpaid_fields[] = {required_toml_field("custom_speaker_id", postpaid.custom_speaker_id)};
  // The order counts: the index returned below is the position in this list, 0 for Prepaid and 1
  // for Postpaid.
  const TomlVariant variants[] = {
      {"Prepaid",
       [&](const toml::node& n, const std::string& p) {
         return read_toml_record(n, p, "DoubaoVoiceSlot::Prepaid", prepaid_fields, true);
       }},
      {"Postpaid",
       [&](const toml::node& n, const std::string& p) {
         return read_toml_record(n, p, "DoubaoVoiceSlot::Postpaid", postpaid_fields, true);
       }},
  };
  auto index = read_toml_enum(node, path, "DoubaoVoiceSlot", variants);
  if (!index) return fail(std::move(index.error()));
  if (*index == 0) {
    out.value = std::move(prepaid);
  } else {
    out.value = std::move(postpaid);
  }
  return {};
}

// Writes a table with one key, the alternative's name, holding that alternative's fields. A
// prepaid slot with speaker "S1" becomes { Prepaid = { speaker_id = "S1" } }.
TomlValue to_toml(const DoubaoVoiceSlot& slot) {
  TomlValue fields = TomlValue::table();
  std::string variant;
  if (const auto* prepaid = std::get_if<DoubaoVoiceSlot::Prepaid>(&slot.value)) {
    variant = "Prepaid";
    fields.add("speaker_id", TomlValue::text(prepaid->speaker_id));
  } else {
    variant = "Postpaid";
    // std::get throws for any alternative but Postpaid, so a further kind of slot needs its own
    // branch here and its own entry in the reader.
    fields.add("custom_speaker_id",
               TomlValue::text(std::get<DoubaoVoiceSlot::Postpaid>(slot.value).custom_speaker_id));
  }
  TomlValue table = TomlValue::table();
  table.add(std::move(variant), std::move(fields));
  return table;
}

Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceState& out) {
  return read_toml_unit_enum(node, path, "DoubaoVoiceState", doubao_state_names, out);
}

TomlValue to_toml(DoubaoVoiceState state) {
  // Needs a declared state, as the value indexes the name array directly.
  return TomlValue::text(std::string(doubao_state_names[static_cast<std::size_t>(state)]));
}

Status read_toml_value(const toml::node& node, const std::string& path, DoubaoClonedVoice& out) {
  const TomlField fields[] = {
      required_toml_field("slot", out.slot),
      required_toml_field("speaker_id", out.speaker_id),
      required_toml_field("state", out.state),
      required_toml_field("model_type", out.model_type),
      optional_toml_field("created_at_ms", out.created_at_ms),
  };
  return read_toml_record(node, path, "DoubaoClonedVoice", fields);
}

TomlValue to_toml(const DoubaoClonedVoice& voice) {
  TomlValue table = TomlValue::table();
  table.add("slot", to_toml(voice.slot));
  table.add("speaker_id", TomlValue::text(voice.speaker_id));
  table.add("state", to_toml(voice.state));
  table.add("model_type", TomlValue::integer(voice.model_type));
  // Tests whether a time is present, not its value, so a stored 0 is still written.
  if (voice.created_at_ms) table.add("created_at_ms", TomlValue::unsigned_integer(*voice.created_at_ms));
  return table;
}

Status read_toml_value(const toml::node& node, const std::string& path, SavedDoubaoVoice& out) {
  // The approval is a required field: a record without it is not read as "not approved" but fails.
  const TomlField fields[] = {
      required_toml_field("name", out.name),
      required_toml_field("voice", out.voice),
      required_toml_field("usage_approved", out.usage_approved),
  };
  return read_toml_record(node, path, "SavedDoubaoVoice", fields);
}

TomlValue to_toml(const SavedDoubaoVoice& saved) {
  TomlValue table = TomlValue::table();
  table.add("name", TomlValue::text(saved.name));
  table.add("voice", to_toml(saved.voice));
  table.add("usage_approved", TomlValue::flag(saved.usage_approved));
  return table;
}

}  // namespace kelvra::app
