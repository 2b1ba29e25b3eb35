#include "providers/voice_enrollment/doubao_voice_status.h"

#include <algorithm>

#include "api/doubao_clone_check.h"
#include "base/base64.h"
#include "providers/voice_enrollment/enrollment_texts.h"
#include "providers/voice_enrollment/reference_upload.h"

namespace kelvra::providers {
namespace {

using Error = api::VoiceEnrollmentError;
using api::DoubaoVoiceSlot;

constexpr std::string_view postpaid_marker = "custom_speaker_id";

Failure<Error> invalid(std::string_view text) { return fail(Error{Error::Invalid{std::string(text)}}); }

const std::string& slot_id(const DoubaoVoiceSlot& slot) {
  if (auto* prepaid = std::get_if<DoubaoVoiceSlot::Prepaid>(&slot.value)) return prepaid->speaker_id;
  return std::get<DoubaoVoiceSlot::Postpaid>(slot.value).custom_speaker_id;
}

// A JSON integer of at least 0 (never a fraction, whatever its value), or
// nothing.
std::optional<std::uint64_t> non_negative_integer(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return std::uint64_t(value.get<std::int64_t>());
  return std::nullopt;
}

std::optional<std::uint64_t> integer_below(const nlohmann::json& value, std::uint64_t limit) {
  auto number = non_negative_integer(value);
  if (number && *number < limit) return number;
  return std::nullopt;
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

Result<nlohmann::json, Error> doubao_speaker_selector(const DoubaoVoiceSlot& slot) {
  if (auto checked = api::validate_doubao_slot(slot); !checked) return fail(Error::invalid(checked.error()));
  if (auto* prepaid = std::get_if<DoubaoVoiceSlot::Prepaid>(&slot.value)) {
    return nlohmann::json{{"speaker_id", prepaid->speaker_id}};
  }
  return nlohmann::json{{"custom_speaker_id", slot_id(slot)}, {"speaker_id", postpaid_marker}};
}

Result<std::string, Error> doubao_upload_body(const DoubaoVoiceSlot& slot, std::span<const std::uint8_t> wav,
                                              std::string_view language, std::string_view demo_text,
                                              std::string_view reference_text) {
  if (auto checked = check_reference_upload(wav, /*as_data_uri=*/false); !checked) return fail(checked.error());
  if (!is_reference_language(language)) return invalid(language_text_invalid);
  if (!demo_text.empty()) {
    const std::size_t characters = character_count(demo_text);
    if (characters < 4 || characters > 300) return invalid("doubao demo text must contain 4..300 characters");
  }
  auto selector = doubao_speaker_selector(slot);
  if (!selector) return fail(std::move(selector.error()));
  nlohmann::json body = std::move(selector).value();
  body["audio"] = {{"data", base64_encode(wav)}, {"format", "wav"}};
  body["language"] = language == "zh" ? 0 : 1;
  if (!demo_text.empty()) body["extra_params"] = {{"demo_text", demo_text}};
  if (!reference_text.empty()) {
    if (character_count(reference_text) > reference_text_max_characters) return invalid(reference_text_too_long);
    body["text"] = reference_text;
  }
  // Texts from the user may hold invalid UTF-8: replace rather than throw.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<api::DoubaoVoiceStatus, Error> parse_doubao_voice_status(const nlohmann::json& answer,
                                                                const DoubaoVoiceSlot& slot, bool result_unknown) {
  const Failure<Error> unusable = fail(Error{Error::InvalidResponse{result_unknown}});
  if (!answer.is_object()) return unusable;
  const nlohmann::json* status = member(answer, "status");
  const auto state_number = status ? integer_below(*status, 5) : std::nullopt;
  if (!state_number) return unusable;

  api::DoubaoVoiceStatus parsed;
  parsed.slot = slot;
  parsed.state = static_cast<api::DoubaoVoiceState>(*state_number);
  const nlohmann::json* speaker = member(answer, "speaker_id");
  if (speaker && speaker->is_string() && !speaker->get_ref<const std::string&>().empty()) {
    parsed.speaker_id = speaker->get<std::string>();
  } else if (parsed.state == api::DoubaoVoiceState::NotFound) {
    parsed.speaker_id = slot_id(slot);
  } else {
    return unusable;
  }
  if (!api::is_speaker_id_shaped(parsed.speaker_id)) return unusable;
  if (auto* prepaid = std::get_if<DoubaoVoiceSlot::Prepaid>(&slot.value)) {
    if (parsed.speaker_id != prepaid->speaker_id) return unusable;
  } else if (const nlohmann::json* custom = member(answer, "custom_speaker_id"); custom && custom->is_string()) {
    if (custom->get_ref<const std::string&>() != slot_id(slot)) return unusable;
  }

  if (const nlohmann::json* models = member(answer, "speaker_status"); models && models->is_array()) {
    for (const nlohmann::json& entry : *models) {
      const nlohmann::json* type = entry.is_object() ? member(entry, "model_type") : nullptr;
      if (!type || integer_below(*type, 6) != 5u) continue;
      parsed.model_type = 5;
      const nlohmann::json* demo = member(entry, "demo_audio");
      if (demo && demo->is_string() && demo->get_ref<const std::string&>().size() <= 8192) {
        parsed.demo_audio = demo->get<std::string>();
      }
      break;
    }
  }
  if (const nlohmann::json* times = member(answer, "available_training_times")) {
    auto count = integer_below(*times, std::uint64_t(1) << 32);
    if (count) parsed.available_training_times = static_cast<std::uint32_t>(*count);
  }
  if (const nlohmann::json* created = member(answer, "create_time")) {
    parsed.create_time = non_negative_integer(*created);
  }
  return parsed;
}

}  // namespace kelvra::providers
