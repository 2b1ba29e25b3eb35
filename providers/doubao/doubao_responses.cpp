/*
 * Turns the service's binary protobuf messages into usage, subtitle and speech data and into the
 * text of a failed session. Usage reports are parsed level by level, from message to meta to
 * report to entry, while subtitles and failures look up single fields. Malformed input yields an
 * empty result or a substitute text instead of an error. Parsed fields refer to the bytes they
 * were scanned from, so each level is read together with its own content. Nothing is kept between
 * calls except the odd speech byte, which the caller holds in a PcmCarry.
 */
#include "providers/doubao/doubao_responses.h"

#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "providers/doubao/doubao_requests.h"
#include "providers/doubao/protobuf_wire.h"
#include "providers/provider_failure_texts.h"
#include "providers/service_error_text.h"

namespace kelvra::providers {
namespace {

using Fields = std::vector<ScannedField>;

// The last field with this number and kind, if any.
const ScannedField* last_field(const Fields& fields, std::uint64_t number, std::optional<WireKind> kind) {
  // The last match wins, as protobuf prescribes for a repeated occurrence of a single field. The
  // pointer is into `fields` and lasts no longer than that vector.
  const ScannedField* found = nullptr;
  for (const ScannedField& field : fields) {
    if (field.number == number && (!kind || field.kind == *kind)) found = &field;
  }
  return found;
}

// The parsed content of the last length-delimited field `number`.
std::optional<std::pair<std::string_view, Fields>> last_message_field(std::string_view message, const Fields& fields,
                                                                      std::uint64_t number) {
  const ScannedField* field = last_field(fields, number, WireKind::Bytes);
  if (!field) return std::nullopt;
  // The inner fields must later be resolved against this content, not against the outer message,
  // which is why both are returned as a pair.
  const std::string_view content = field->bytes_in(message);
  auto inner = parse_fields(content);
  // If the last occurrence does not parse, an earlier one is not tried.
  if (!inner) return std::nullopt;
  return std::pair{content, std::move(*inner)};
}

// The result points into `usage`, so the caller can add to the counter in place; null means the
// key is not one that is tracked.
std::optional<double>* counter_named(api::TokenUsage& usage, std::string_view key) {
  const std::array<std::pair<std::string_view, std::optional<double>*>, 8> counters = {{
      {"total_tokens", &usage.total_tokens},
      {"input_tokens", &usage.input_tokens},
      {"output_tokens", &usage.output_tokens},
      {"input_audio_tokens", &usage.input_audio_tokens},
      {"input_text_tokens", &usage.input_text_tokens},
      {"input_image_tokens", &usage.input_image_tokens},
      {"output_audio_tokens", &usage.output_audio_tokens},
      {"output_text_tokens", &usage.output_text_tokens},
  }};
  for (const auto& [name, counter] : counters) {
    if (name == key) return counter;
  }
  return nullptr;
}

// Adds one usage entry; false when it makes the whole report unusable.
bool add_usage_entry(api::TokenUsage& usage, std::string_view entry) {
  auto fields = parse_fields(entry);
  if (!fields) return false;
  const ScannedField* key = last_field(*fields, 1, WireKind::Bytes);
  // A missing or unreadable key spoils the whole report, whereas an unknown but readable one is
  // skipped below without a look at its value.
  if (!key || !is_valid_utf8(key->bytes_in(entry))) return false;
  std::optional<double>* counter = counter_named(usage, key->bytes_in(entry));
  if (!counter) return true;

  double value = 0.0;
  // Searched without a kind so that a value of the wrong kind is found and refused, not mistaken
  // for an absent one. An absent value counts as 0, since protobuf encoders may omit a default.
  if (const ScannedField* stored = last_field(*fields, 2, std::nullopt)) {
    if (stored->kind != WireKind::Fixed32) return false;
    // Classified as the 32-bit float it is: a float subnormal widens to a
    // normal double.
    const float narrow = std::bit_cast<float>(stored->fixed32);
    if (!std::isfinite(narrow)) return false;
    // Only normal negative numbers are refused. Negative zero and negative subnormals pass, as
    // they are not classified as FP_NORMAL.
    if (std::fpclassify(narrow) == FP_NORMAL && narrow < 0) return false;
    value = narrow;
  }
  *counter = counter->value_or(0.0) + value;
  return true;
}

bool is_subtitle_event(std::uint64_t event) {
  return event == doubao_event::source_text || event == doubao_event::source_text_end ||
         event == doubao_event::translation_text || event == doubao_event::translation_text_end;
}

}  // namespace

std::optional<ProviderEvent::Usage> decode_usage_report(std::string_view message) {
  auto fields = parse_fields(message);
  if (!fields) return std::nullopt;
  // One matching event field is enough, even if another field 2 follows it.
  bool is_usage_event = false;
  for (const ScannedField& field : *fields) {
    if (field.number == 2 && field.kind == WireKind::Varint && field.varint == doubao_event::usage_report) {
      is_usage_event = true;
    }
  }
  if (!is_usage_event) return std::nullopt;

  auto meta = last_message_field(message, *fields, 1);
  if (!meta) return std::nullopt;
  auto report = last_message_field(meta->first, meta->second, 5);
  if (!report) return std::nullopt;

  api::TokenUsage usage;
  // Field 1 repeats, one occurrence per counter. A single bad entry discards the report, so a
  // partial sum is never returned.
  for (const ScannedField& field : report->second) {
    if (field.number != 1 || field.kind != WireKind::Bytes) continue;
    if (!add_usage_entry(usage, field.bytes_in(report->first))) return std::nullopt;
  }
  if (!api::usage_reported(usage)) return std::nullopt;
  return ProviderEvent::Usage{usage, std::string(), false};
}

// The event number alone decides language side and stage: 651 and 652 are source, 654 and 655
// translation, and 652 and 655 are final.
std::optional<ProviderEvent::Transcript> decode_subtitle(std::string_view message) {
  auto event = find_varint_field(message, 2);
  if (!event || !is_subtitle_event(*event)) return std::nullopt;
  const bool translated = *event == doubao_event::translation_text || *event == doubao_event::translation_text_end;
  const bool final = *event == doubao_event::source_text_end || *event == doubao_event::translation_text_end;
  const TranscriptStage stage = final ? TranscriptStage::Final : TranscriptStage::Partial;
  auto text = find_bytes_field(message, 4);
  if (text && !text->empty() && is_valid_utf8(*text)) {
    return ProviderEvent::Transcript{std::string(*text), translated, stage};
  }
  // The end of a sentence must still be reported without text: event 655 with no field 4 gives an
  // empty final translation, while 654 without it gives nothing.
  if (final) return ProviderEvent::Transcript{std::string(), translated, stage};
  return std::nullopt;
}

// With 3-byte chunks A B C and D E F, the first call returns A B and carries C; the second returns
// C D E F and carries nothing. Without the carry, each sample after an odd chunk would be built
// from the wrong two bytes.
ByteBuffer pair_pcm_bytes(PcmCarry& carry, std::string_view chunk) {
  ByteBuffer paired;
  paired.reserve(chunk.size() + 1);
  if (carry.has_byte) paired.push_back(carry.byte);
  // Cleared before the parity check, which sets it again only if a byte is left over. An empty
  // chunk thus keeps a carried byte: it is taken out, found odd and stored again.
  carry.has_byte = false;
  paired.insert(paired.end(), chunk.begin(), chunk.end());
  if (paired.size() % 2 == 1) {
    carry = PcmCarry{true, paired.back()};
    paired.pop_back();
  }
  return paired;
}

// Missing details are replaced one by one: no code reads as 0, and a message that is absent or not
// UTF-8 reads as "SessionFailed". A message that is present but empty is kept empty.
std::string session_failed_text(std::string_view message, std::string_view secret) {
  auto meta = find_bytes_field(message, 1);
  if (!meta) return std::string(doubao_session_failed_bare_text);
  const std::uint64_t code = find_varint_field(*meta, 3).value_or(0);
  auto stated = find_bytes_field(*meta, 4);
  const std::string_view text = stated && is_valid_utf8(*stated) ? *stated : std::string_view("SessionFailed");
  return std::string(doubao_session_failed_text) + " (" + std::to_string(code) + "): " + clean_service_error_text(text, secret);
}

}  // namespace kelvra::providers
