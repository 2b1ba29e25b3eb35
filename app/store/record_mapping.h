#pragma once

// The TOML form of every record stored in settings.toml: one reader (a TOML
// item to a value, or a reading error) and one writer per type. Readers fill
// `out` only as far as they get; callers discard it on failure.

#include <array>
#include <concepts>
#include <functional>
#include <tuple>
#include <utility>
#include <variant>
#include <type_traits>

#include "app/store/settings.h"
#include "app/store/toml_reader.h"
#include "app/store/toml_writer.h"

namespace kelvra::app::store {

Status read_toml_value(const toml::node& node, const std::string& path, api::QwenRegion& out);
Status read_toml_value(const toml::node& node, const std::string& path, QwenVoiceScope& out);
Status read_toml_value(const toml::node& node, const std::string& path, QwenClonedVoice& out);
Status read_toml_value(const toml::node& node, const std::string& path, SavedQwenVoice& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceSlot& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoVoiceState& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoClonedVoice& out);
Status read_toml_value(const toml::node& node, const std::string& path, SavedDoubaoVoice& out);
Status read_toml_value(const toml::node& node, const std::string& path, CreationTarget& out);
Status read_toml_value(const toml::node& node, const std::string& path, DoubaoCreationMetadata& out);
Status read_toml_value(const toml::node& node, const std::string& path, CreationOutcome& out);
Status read_toml_value(const toml::node& node, const std::string& path, CreationReceipt& out);
Status read_toml_value(const toml::node& node, const std::string& path, VenueOutputSettings& out);
Status read_toml_value(const toml::node& node, const std::string& path, VenueSettings& out);
Status read_toml_value(const toml::node& node, const std::string& path, QwenMeetingLanguages& out);
Status read_toml_value(const toml::node& node, const std::string& path, WindowsAudioRoutes& out);
Status read_toml_value(const toml::node& node, const std::string& path, NodePreference& out);
Status read_toml_value(const toml::node& node, const std::string& path, AccessMode& out);
Status read_toml_value(const toml::node& node, const std::string& path, audio_routing::DevicePreference& out);
Status read_toml_value(const toml::node& node, const std::string& path, ListenSourceSetting& out);

inline TomlValue to_toml(const std::string& text) { return TomlValue::text(text); }
inline TomlValue to_toml(bool flag) { return TomlValue::flag(flag); }
inline TomlValue to_toml(std::uint8_t number) { return TomlValue::integer(number); }
inline TomlValue to_toml(std::uint32_t number) { return TomlValue::integer(number); }
inline TomlValue to_toml(std::uint64_t number) { return TomlValue::unsigned_integer(number); }
TomlValue to_toml(api::QwenRegion region);
TomlValue to_toml(const QwenVoiceScope& scope);
TomlValue to_toml(const QwenClonedVoice& voice);
TomlValue to_toml(const SavedQwenVoice& saved);
TomlValue to_toml(const DoubaoVoiceSlot& slot);
TomlValue to_toml(DoubaoVoiceState state);
TomlValue to_toml(const DoubaoClonedVoice& voice);
TomlValue to_toml(const SavedDoubaoVoice& saved);
TomlValue to_toml(const CreationTarget& target);
TomlValue to_toml(const DoubaoCreationMetadata& metadata);
TomlValue to_toml(const CreationOutcome& outcome);
TomlValue to_toml(const CreationReceipt& receipt);
TomlValue to_toml(const VenueOutputSettings& output);
TomlValue to_toml(const VenueSettings& venue);
TomlValue to_toml(const QwenMeetingLanguages& languages);
TomlValue to_toml(const WindowsAudioRoutes& routes);
TomlValue to_toml(NodePreference node);
TomlValue to_toml(AccessMode mode);
TomlValue to_toml(const audio_routing::DevicePreference& preference);
TomlValue to_toml(const ListenSourceSetting& source);

// A list of records, in list order; an empty list is an empty array.
template <class T>
TomlValue to_toml(const std::vector<T>& items) {
  std::vector<TomlValue> values;
  values.reserve(items.size());
  for (const T& item : items) values.push_back(to_toml(item));
  return TomlValue::array(std::move(values));
}

// Each record names its fields once, in declared order, in a function
//   template <RecordOf<Record> R, class Field> void visit_fields(R& record, Field& field)
// that calls field(key, member[, presence]) per field; the same list serves
// the reader (R non-const) and the writer (R const). Plain fields are
// defaulted unless told otherwise; std::optional fields are optional.
template <class R, class Record>
concept RecordOf = std::same_as<std::remove_const_t<R>, Record>;

class TomlFieldReader {
 public:
  template <class T>
  void operator()(std::string_view key, T& value, FieldPresence presence = FieldPresence::Defaulted) {
    fields_.push_back({key, presence, [&value](const toml::node& node, const std::string& path) {
                         return read_toml_value(node, path, value);
                       }});
  }
  template <class T>
  void operator()(std::string_view key, std::optional<T>& value) {
    fields_.push_back({key, FieldPresence::Optional, [&value](const toml::node& node, const std::string& path) {
                         T read{};
                         if (auto status = read_toml_value(node, path, read); !status) return status;
                         value = std::move(read);
                         return Status{};
                       }});
  }
  // Any integer, limited into 0..100.
  void clamped_percent(std::string_view key, std::uint32_t& value);

  const std::vector<TomlField>& fields() const { return fields_; }

 private:
  std::vector<TomlField> fields_;
};

class TomlFieldWriter {
 public:
  template <class T>
  void operator()(std::string_view key, const T& value, FieldPresence = FieldPresence::Defaulted) {
    table_.add(std::string(key), to_toml(value));
  }
  template <class T>
  void operator()(std::string_view key, const std::optional<T>& value) {
    if (value) table_.add(std::string(key), to_toml(*value));
  }
  void clamped_percent(std::string_view key, std::uint32_t value) { table_.add(std::string(key), to_toml(value)); }

  TomlValue take() { return std::move(table_); }

 private:
  TomlValue table_ = TomlValue::table();
};

// `strict_keys` is for the fields table of an enumeration variant, where a
// key that names no field fails the read.
template <class Record>
Status read_toml_fields(const toml::node& node, const std::string& path, std::string_view record_name,
                        Record& out, bool strict_keys = false) {
  TomlFieldReader reader;
  visit_fields(out, reader);
  return read_toml_record(node, path, record_name, reader.fields(), strict_keys);
}

template <class Record>
TomlValue write_toml_fields(const Record& record) {
  TomlFieldWriter writer;
  visit_fields(record, writer);
  return writer.take();
}

// An enumeration with data, held as a std::variant whose alternatives are
// either empty structs (variants without data) or records with a field list;
// `names` follows the alternatives' order.
template <class... Alternatives>
Status read_toml_variant(const toml::node& node, const std::string& path, std::string_view enum_name,
                         const std::array<std::string_view, sizeof...(Alternatives)>& names,
                         std::variant<Alternatives...>& out) {
  constexpr std::size_t count = sizeof...(Alternatives);
  std::tuple<Alternatives...> candidates;
  std::array<std::string, count> record_names;
  std::array<TomlVariant, count> variants;
  auto describe = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
    variants[I].name = names[I];
    if constexpr (!std::is_empty_v<std::tuple_element_t<I, std::tuple<Alternatives...>>>) {
      record_names[I] = std::string(enum_name) + "::" + std::string(names[I]);
      variants[I].read_fields = [&](const toml::node& fields, const std::string& fields_path) {
        return read_toml_fields(fields, fields_path, record_names[I], std::get<I>(candidates), true);
      };
    }
  };
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (describe(std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<count>{});

  auto index = read_toml_enum(node, path, enum_name, variants);
  if (!index) return fail(std::move(index.error()));
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((*index == I ? (out.template emplace<I>(std::move(std::get<I>(candidates))), void()) : void()), ...);
  }(std::make_index_sequence<count>{});
  return {};
}

// A variant without data as the string of its name; one with data as a
// one-key table named after it, holding its fields.
template <class... Alternatives>
TomlValue to_toml_variant(const std::array<std::string_view, sizeof...(Alternatives)>& names,
                          const std::variant<Alternatives...>& value) {
  const std::string name(names[value.index()]);
  return std::visit(
      [&](const auto& alternative) {
        if constexpr (std::is_empty_v<std::decay_t<decltype(alternative)>>) {
          return TomlValue::text(name);
        } else {
          TomlValue table = TomlValue::table();
          table.add(name, write_toml_fields(alternative));
          return table;
        }
      },
      value);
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

}  // namespace kelvra::app::store
