/*
 * Holds the parts of Qwen voice creation that need no network: the endpoint address, the create
 * request's JSON and the reading of the reply's output object. The scope that picks the host is
 * also attached to the parsed voice and checked against it, so the same scope must be passed to
 * both steps.
 */
#include "providers/voice_enrollment/qwen_clone_reply.h"

#include <algorithm>

#include "base/base64.h"
#include "providers/provider_kind.h"
#include "providers/qwen/qwen_endpoint.h"
#include "providers/voice_enrollment/enrollment_texts.h"
#include "providers/voice_enrollment/reference_upload.h"

namespace kelvra::providers {
namespace {

using Error = api::VoiceEnrollmentError;

constexpr std::string_view data_uri_prefix = "data:audio/wav;base64,";

bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

Failure<Error> invalid(std::string_view text) { return fail(Error{Error::Invalid{std::string(text)}}); }

}  // namespace

// The workspace id is checked before anything else, so a bad one fails even when service_host
// replaces the host. For workspace "ws1" in Beijing the host is "ws1.cn-beijing" followed by the
// domain suffix.
Result<std::string, Error> qwen_customization_endpoint(const api::QwenVoiceScope& scope,
                                                       std::string_view service_host) {
  if (auto checked = api::validate_qwen_workspace_id(scope.workspace_id); !checked) {
    return fail(Error::invalid(checked.error()));
  }
  const bool beijing = scope.region == api::QwenRegion::Beijing;
  std::string host;
  if (!service_host.empty()) {
    host = service_host;
  } else if (scope.workspace_id.empty()) {
    host = beijing ? qwen_beijing_endpoint_host : qwen_intl_endpoint_host;
  } else {
    const std::string_view label = beijing ? ".cn-beijing" : ".ap-southeast-1";
    host = scope.workspace_id + std::string(label) + std::string(qwen_workspace_domain_suffix);
  }
  return "https://" + host + std::string(qwen_customization_path);
}

Result<std::string, Error> qwen_enrollment_body(std::span<const std::uint8_t> wav, std::string_view preferred_name,
                                                std::string_view language, std::string_view reference_text) {
  if (auto checked = check_reference_upload(wav, /*as_data_uri=*/true); !checked) return fail(checked.error());
  // The limit counts bytes, which equal characters here because is_name_byte admits ASCII alone.
  if (preferred_name.empty() || preferred_name.size() > 16 ||
      !std::all_of(preferred_name.begin(), preferred_name.end(), is_name_byte)) {
    return invalid("qwen voice name must be 1..16 ASCII letters, digits or underscores");
  }
  if (!is_reference_language(language)) return invalid(language_text_invalid);
  // Counts characters, not bytes: 2000 three-byte characters pass although they take 6000 bytes.
  if (character_count(reference_text) > reference_text_max_characters) return invalid(reference_text_too_long);

  std::string data_uri;
  // Padded base64 takes 4 characters for every started group of 3 bytes. A 44-byte file needs (44
  // + 2) / 3 * 4 = 60, plus 22 for the prefix. Reserving this up front avoids regrowing a string
  // of several megabytes.
  data_uri.reserve(data_uri_prefix.size() + (wav.size() + 2) / 3 * 4);
  data_uri += data_uri_prefix;
  base64_encode_append(wav, data_uri);
  nlohmann::json input = {{"action", "create"},
                          {"target_model", qwen_model_id},
                          {"preferred_name", preferred_name},
                          {"language", language}};
  input["audio"]["data"] = std::move(data_uri);
  if (!reference_text.empty()) input["text"] = reference_text;
  const nlohmann::json body = {{"model", "qwen-voice-enrollment"},
                               {"parameters", {{"voice_clone_mode", "normal"}}},
                               {"input", std::move(input)}};
  // Texts from the user may hold invalid UTF-8: replace rather than throw.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<api::QwenClonedVoice, Error> parse_qwen_clone_reply(const nlohmann::json& output,
                                                           const api::QwenVoiceScope& scope, bool result_unknown) {
  // One failure value serves each exit below. The caller sets result_unknown, since only it knows
  // whether the request could have created a voice.
  const Failure<Error> unusable = fail(Error{Error::InvalidResponse{result_unknown}});
  if (!output.is_object()) return unusable;
  const auto voice = output.find("voice");
  const auto model = output.find("target_model");
  if (voice == output.end() || !voice->is_string() || model == output.end() || !model->is_string()) return unusable;
  api::QwenClonedVoice cloned{voice->get<std::string>(), model->get<std::string>(), scope, std::nullopt};
  // The creation time is optional: when it is missing, not a text or longer than 64 bytes,
  // created_at stays empty and the voice is still returned.
  if (const auto created = output.find("gmt_create");
      created != output.end() && created->is_string() && created->get_ref<const std::string&>().size() <= 64) {
    cloned.created_at = created->get<std::string>();
  }
  // Runs last because it needs the filled-in voice; a reply with the right shape can still be
  // refused here.
  if (!api::validate_qwen_clone(cloned, scope)) return unusable;
  return cloned;
}

}  // namespace kelvra::providers
