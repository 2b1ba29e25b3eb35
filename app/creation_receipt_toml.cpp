/*
 * Converts creation receipts, and the target, outcome and metadata inside them, between TOML nodes
 * and C++ values. Reading goes top down: the receipt's field list leads to the overload for each
 * nested type, and a failure comes back as a Status. Writing builds the same shape with to_toml,
 * so key and variant names must match in both directions. A variant with data is a table with one
 * key, its name; an outcome without data is plain text.
 */
#include "app/record_mapping.h"

namespace kelvra::app {
namespace {

// Wraps the fields under the variant's name, so a Doubao target becomes a table whose single key
// "Doubao" holds a table with "slot".
TomlValue variant_table(std::string name, TomlValue fields) {
  TomlValue table = TomlValue::table();
  table.add(std::move(name), std::move(fields));
  return table;
}

}  // namespace

// Both candidates are read into locals, and only the one named in the node is moved into `out`. On
// failure `out.value` keeps what it held.
Status read_toml_value(const toml::node& node, const std::string& path, CreationTarget& out) {
  CreationTarget::Qwen qwen;
  CreationTarget::Doubao doubao;
  const TomlField qwen_fields[] = {
      required_toml_field("scope", qwen.scope),
      required_toml_field("preferred_name", qwen.preferred_name),
  };
  const TomlField doubao_fields[] = {required_toml_field("slot", doubao.slot)};
  // read_toml_enum answers with a position in this array, so the order here must agree with the
  // index test below.
  const TomlVariant variants[] = {
      {"Qwen",
       [&](const toml::node& n, const std::string& p) {
         return read_toml_record(n, p, "CreationTarget::Qwen", qwen_fields, true);
       }},
      {"Doubao",
       [&](const toml::node& n, const std::string& p) {
         return read_toml_record(n, p, "CreationTarget::Doubao", doubao_fields, true);
       }},
  };
  auto index = read_toml_enum(node, path, "CreationTarget", variants);
  if (!index) return fail(std::move(index.error()));
  if (*index == 0) {
    out.value = std::move(qwen);
  } else {
    out.value = std::move(doubao);
  }
  return {};
}

// Any target that is not Qwen is taken as Doubao; std::get would throw if a third alternative were
// held.
TomlValue to_toml(const CreationTarget& target) {
  if (const auto* qwen = std::get_if<CreationTarget::Qwen>(&target.value)) {
    TomlValue fields = TomlValue::table();
    fields.add("scope", to_toml(qwen->scope));
    fields.add("preferred_name", TomlValue::text(qwen->preferred_name));
    return variant_table("Qwen", std::move(fields));
  }
  TomlValue fields = TomlValue::table();
  fields.add("slot", to_toml(std::get<CreationTarget::Doubao>(target.value).slot));
  return variant_table("Doubao", std::move(fields));
}

// Reads straight into `out` without locals, so after a failure the caller should not rely on its
// contents.
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoCreationMetadata& out) {
  const TomlField fields[] = {
      required_toml_field("speaker_id", out.speaker_id),
      required_toml_field("state", out.state),
      optional_toml_field("model_type", out.model_type),
      optional_toml_field("available_training_times", out.available_training_times),
      optional_toml_field("created_at_ms", out.created_at_ms),
  };
  return read_toml_record(node, path, "DoubaoCreationMetadata", fields);
}

TomlValue to_toml(const DoubaoCreationMetadata& metadata) {
  TomlValue table = TomlValue::table();
  table.add("speaker_id", TomlValue::text(metadata.speaker_id));
  table.add("state", to_toml(metadata.state));
  // An empty optional leaves its key out altogether, which the reader accepts because these three
  // fields are optional there. A value of 0 is still written, since the test asks for presence and
  // not for the number.
  if (metadata.model_type) table.add("model_type", TomlValue::integer(*metadata.model_type));
  if (metadata.available_training_times) {
    table.add("available_training_times", TomlValue::integer(*metadata.available_training_times));
  }
  if (metadata.created_at_ms) table.add("created_at_ms", TomlValue::unsigned_integer(*metadata.created_at_ms));
  return table;
}

Status read_toml_value(const toml::node& node, const std::string& path, CreationOutcome& out) {
  CreationOutcome::QwenReady qwen_ready;
  CreationOutcome::Doubao doubao;
  const TomlField qwen_ready_fields[] = {required_toml_field("voice", qwen_ready.voice)};
  const TomlField doubao_fields[] = {required_toml_field("metadata", doubao.metadata)};
  // The first three variants carry no data and so have no reader. The positions 0 to 4 are what
  // the switch below decides on: a new variant needs a place here and a case there.
  const TomlVariant variants[] = {
      {"Pending", nullptr},
      {"Unknown", nullptr},
      {"Rejected", nullptr},
      {"QwenReady",
       [&](const toml::node& n, const std::string& p) {
         return read_toml_record(n, p, "CreationOutcome::QwenReady", qwen_ready_fields, true);
       }},
      {"Doubao",
       [&](const toml::node& n, const std::string& p) {
         return read_toml_record(n, p, "CreationOutcome::Doubao", doubao_fields, true);
       }},
  };
  auto index = read_toml_enum(node, path, "CreationOutcome", variants);
  if (!index) return fail(std::move(index.error()));
  switch (*index) {
    case 0: out.value = CreationOutcome::Pending{}; break;
    case 1: out.value = CreationOutcome::Unknown{}; break;
    case 2: out.value = CreationOutcome::Rejected{}; break;
    case 3: out.value = std::move(qwen_ready); break;
    // Index 4, Doubao, lands here, as would any later index without a case of its own.
    default: out.value = std::move(doubao); break;
  }
  return {};
}

TomlValue to_toml(const CreationOutcome& outcome) {
  // std::visit needs an overload for each alternative, so a new outcome does not compile until it
  // has a writer here.
  struct Writer {
    TomlValue operator()(const CreationOutcome::Pending&) const { return TomlValue::text("Pending"); }
    TomlValue operator()(const CreationOutcome::Unknown&) const { return TomlValue::text("Unknown"); }
    TomlValue operator()(const CreationOutcome::Rejected&) const { return TomlValue::text("Rejected"); }
    TomlValue operator()(const CreationOutcome::QwenReady& ready) const {
      TomlValue fields = TomlValue::table();
      fields.add("voice", to_toml(ready.voice));
      return variant_table("QwenReady", std::move(fields));
    }
    TomlValue operator()(const CreationOutcome::Doubao& doubao) const {
      TomlValue fields = TomlValue::table();
      fields.add("metadata", to_toml(doubao.metadata));
      return variant_table("Doubao", std::move(fields));
    }
  };
  return std::visit(Writer{}, outcome.value);
}

// The nested target and outcome are read by their own overloads above. `account_changed` is bound
// with toml_field, unlike the five required fields before it.
Status read_toml_value(const toml::node& node, const std::string& path, CreationReceipt& out) {
  const TomlField fields[] = {
      required_toml_field("attempt_id", out.attempt_id),
      required_toml_field("started_at_ms", out.started_at_ms),
      required_toml_field("name", out.name),
      required_toml_field("target", out.target),
      required_toml_field("outcome", out.outcome),
      toml_field("account_changed", out.account_changed),
  };
  return read_toml_record(node, path, "CreationReceipt", fields);
}

// Writes every field, `account_changed` included even when it is false.
TomlValue to_toml(const CreationReceipt& receipt) {
  TomlValue table = TomlValue::table();
  table.add("attempt_id", TomlValue::text(receipt.attempt_id));
  table.add("started_at_ms", TomlValue::unsigned_integer(receipt.started_at_ms));
  table.add("name", TomlValue::text(receipt.name));
  table.add("target", to_toml(receipt.target));
  table.add("outcome", to_toml(receipt.outcome));
  table.add("account_changed", TomlValue::flag(receipt.account_changed));
  return table;
}

}  // namespace kelvra::app
