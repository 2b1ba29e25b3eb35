#pragma once

// The TOML form of every record stored in settings.toml: one reader (a TOML
// item to a value, or a reading error) and one writer per type. Readers fill
// `out` only as far as they get; callers discard it on failure.

#include <array>

#include "app/settings.h"
#include "app/toml_reader.h"
#include "app/toml_writer.h"

namespace kelvra::app {

Status read_toml_qwen_region(const toml::node& node, const std::string& path, api::QwenRegion& out);
TomlValue to_toml(api::QwenRegion region);

Status read_toml_value(const toml::node& node, const std::string& path, QwenVoiceScope& out);
Status read_toml_value(const toml::node& node, const std::string& path, QwenClonedVoice& out);
Status read_toml_value(const toml::node& node, const std::string& path, SavedQwenVoice& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceSlot& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceState& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoClonedVoice& out);
Status read_toml_value(const toml::node& node, const std::string& path, SavedDoubaoVoice& out);
TomlValue to_toml(const QwenVoiceScope& scope);
TomlValue to_toml(const QwenClonedVoice& voice);
TomlValue to_toml(const SavedQwenVoice& saved);
TomlValue to_toml(const DoubaoVoiceSlot& slot);
TomlValue to_toml(DoubaoVoiceState state);
TomlValue to_toml(const DoubaoClonedVoice& voice);
TomlValue to_toml(const SavedDoubaoVoice& saved);

Status read_toml_value(const toml::node& node, const std::string& path, CreationTarget& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoCreationMetadata& out);
Status read_toml_value(const toml::node& node, const std::string& path, CreationOutcome& out);
Status read_toml_value(const toml::node& node, const std::string& path, CreationReceipt& out);
TomlValue to_toml(const CreationTarget& target);
TomlValue to_toml(const DoubaoCreationMetadata& metadata);
TomlValue to_toml(const CreationOutcome& outcome);
TomlValue to_toml(const CreationReceipt& receipt);

Status read_toml_value(const toml::node& node, const std::string& path, VenueOutputSettings& out);
Status read_toml_value(const toml::node& node, const std::string& path, VenueSettings& out);
Status read_toml_value(const toml::node& node, const std::string& path, QwenMeetingLanguages& out);
Status read_toml_value(const toml::node& node, const std::string& path, WindowsAudioRoutes& out);
Status read_toml_value(const toml::node& node, const std::string& path, NodePreference& out);
TomlValue to_toml(const VenueOutputSettings& output);
TomlValue to_toml(const VenueSettings& venue);
TomlValue to_toml(const QwenMeetingLanguages& languages);
TomlValue to_toml(const WindowsAudioRoutes& routes);
TomlValue to_toml(NodePreference node);

// A list of records, in list order; an empty list is an empty array.
template <class T>
TomlValue to_toml(const std::vector<T>& items) {
  std::vector<TomlValue> values;
  values.reserve(items.size());
  for (const T& item : items) values.push_back(to_toml(item));
  return TomlValue::array(std::move(values));
}

// A unit enumeration stored as its variant's name; `names` is indexed by the
// enumerator's value.
template <class Enum, std::size_t N>
Status read_toml_unit_enum(const toml::node& node, const std::string& path, std::string_view enum_name,
                           const std::array<std::string_view, N>& names, Enum& out) {
  std::array<TomlVariant, N> variants;
  for (std::size_t i = 0; i < N; ++i) variants[i].name = names[i];
  auto index = read_toml_enum(node, path, enum_name, variants);
  if (!index) return fail(std::move(index.error()));
  out = static_cast<Enum>(*index);
  return {};
}

}  // namespace kelvra::app
