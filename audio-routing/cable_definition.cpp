/*
 * Reads a virtual cable's definition from key=value text and writes the arguments for the two
 * sound server modules that make it up, a null sink and a remap source on that sink's monitor. The
 * parser checks each value before it stores it, so the two builders can insert names and numbers
 * as they are and quote only the descriptions. The builders check nothing themselves, so a
 * CableDefinition filled in some other way has to keep the same rules.
 */
#include "audio-routing/cable_definition.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/linux/pulse_module_arguments.h"

namespace kelvra::driver_setup {
namespace {

// Counted in bytes: of characters that take 3 bytes in UTF-8, 85 fit.
constexpr std::size_t max_field_length = 256;

// Printable ASCII, or any byte of a multi-byte UTF-8 character; no quote
// or backslash, which would need escapes that PipeWire keeps as they stand.
bool is_description(std::string_view text) {
  return !text.empty() && text.size() <= max_field_length && platform::is_quotable_property_value(text) &&
         text.find_first_of("'\"\\") == std::string_view::npos;
}

// The whole text must be the number. from_chars stops at the first character that is no digit, so
// "48000Hz" leaves end short of the text and is refused; a sign, a leading blank or a value too
// large for unsigned is refused as well.
std::optional<unsigned> number_in(std::string_view text, unsigned low, unsigned high) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

Result<CableDefinition> parse_cable_definition(std::string_view bytes) {
  CableDefinition cable;
  // Ties a key to the string it fills. The pointers lead into the local cable, which must stay in
  // place while lines are read; seen serves both the repeat test and the completeness test at the
  // end.
  struct Field {
    std::string_view key;
    std::string* text = nullptr;
    bool description = false;
    bool seen = false;
  };
  std::array<Field, 6> texts{{{"sink_name", &cable.sink_name},
                              {"sink_description", &cable.sink_description, true},
                              {"source_name", &cable.source_name},
                              {"source_description", &cable.source_description, true},
                              {"hardware_id", &cable.hardware_id},
                              {"form_factor", &cable.form_factor}}};
  bool rate_seen = false;
  bool channels_seen = false;
  std::size_t line_number = 0;
  // Captures line_number by reference, so the message names the line being read at the time of the
  // call.
  const auto bad_line = [&](std::string_view why) {
    return fail(ErrorKind::InvalidInput, fmt::format("{} line {}: {}", cable_definition_file, line_number, why));
  };
  while (!bytes.empty()) {
    ++line_number;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Without a newline end is npos, and end + 1 would wrap round to 0 and read the same bytes for
    // ever.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    // Has to come before the test for an empty line, or a blank line ending in CRLF would be
    // refused for its missing '='.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // Splits at the first '=', so the value keeps any later ones. Blanks are not trimmed: "rate =
    // 48000" has the key "rate " and is refused as unknown.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return bad_line("expected key=value");
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "rate" || key == "channels") {
      const bool is_rate = key == "rate";
      bool& seen = is_rate ? rate_seen : channels_seen;
      if (seen) return bad_line("repeated key");
      // Both ends of each range are allowed.
      const auto number = is_rate ? number_in(value, 8000, 192000) : number_in(value, 1, 32);
      if (!number) return bad_line("value out of range");
      (is_rate ? cable.rate : cable.channels) = *number;
      seen = true;
      continue;
    }
    const auto field = std::find_if(texts.begin(), texts.end(), [&](const Field& f) { return f.key == key; });
    if (field == texts.end()) return bad_line("unknown key");
    if (field->seen) return bad_line("repeated key");
    if (!(field->description ? is_description(value) : is_module_argument_name(value))) return bad_line("invalid value");
    field->text->assign(value);
    field->seen = true;
  }
  const bool complete = rate_seen && channels_seen &&
                        std::all_of(texts.begin(), texts.end(), [](const Field& f) { return f.seen; });
  if (!complete) return fail(ErrorKind::InvalidInput, fmt::format("{}: missing field", cable_definition_file));
  return cable;
}

std::string null_sink_arguments(const CableDefinition& cable) {
  std::string properties = fmt::format("device.description={} kelvra.cable.hwid={}",
                                       platform::quoted_property_value(cable.sink_description), cable.hardware_id);
  // Only the speak cable's render end stands as a speaker.
  if (!cable.form_factor.empty()) properties += " device.form_factor=" + cable.form_factor;
  // The properties travel as one argument between double quotes, which a double quote within a
  // description would end early.
  return fmt::format("sink_name={} rate={} channels={} sink_properties=\"{}\"", cable.sink_name, cable.rate,
                     cable.channels, properties);
}

std::string remap_source_arguments(const CableDefinition& cable, std::string_view monitor) {
  // The master goes into the properties too: PulseAudio sets it there
  // itself, PipeWire does not, and detection reads it from either.
  const std::string properties = fmt::format("device.description={} kelvra.cable.hwid={} device.master_device={}",
                                             platform::quoted_property_value(cable.source_description), cable.hardware_id,
                                             monitor);
  // monitor is inserted unquoted, here and in the properties, so a blank in it would split the
  // argument.
  return fmt::format("source_name={} master={} source_properties=\"{}\"", cable.source_name, monitor, properties);
}

}  // namespace kelvra::driver_setup
