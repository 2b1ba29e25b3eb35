/*
 * Builds the messages the client sends: the start message, with or without a voice, and the audio
 * messages. The two start builders check the voice and its target language, then both go through
 * encode_start_message, which does no checking of its own. Nested messages are encoded into their
 * own buffers first, because a length-delimited protobuf field states its size before its content.
 */
#include "providers/doubao/doubao_requests.h"

#include "api/doubao_clone_check.h"
#include "api/doubao_voices.h"
#include "providers/doubao/protobuf_wire.h"
#include "providers/provider_failure_texts.h"

namespace kelvra::providers {
namespace {

// Pairs a voice id with the model that has to be named beside it in the start message. An id
// missing from the table below is refused, so a new voice needs an entry here.
struct BuiltInVoice {
  std::string_view id;
  std::string_view voice_model;
};
constexpr std::array<BuiltInVoice, 2> built_in_voices = {{
    {api::doubao_kanye_voice, "seed-tts-1.0"},
    {api::doubao_vv_voice, "seed-tts-2.0"},
}};
constexpr std::string_view cloned_voice_model = "seed-icl-2.0";

// Source, target and audio message share one shape; only the audio message
// carries data.
ByteBuffer audio_format(std::optional<std::span<const std::uint8_t>> data) {
  // Without data this only describes the format. The rate of 16,000 must agree with the one
  // send_audio accepts, since the PCM bytes go out without conversion.
  ByteBuffer format;
  put_bytes_field(format, 4, std::string_view("pcm"));
  put_varint_field(format, 7, 16'000);
  put_varint_field(format, 8, 16);
  put_varint_field(format, 9, 1);
  if (data) put_bytes_field(format, 14, *data);
  return format;
}

// An exact comparison: a regional form such as "en-US" does not pass.
bool is_zh_or_en(std::string_view code) { return code == "zh" || code == "en"; }

ProviderError target_refused() { return ProviderError::protocol(std::string(doubao_fixed_voice_target_text)); }

}  // namespace

ByteBuffer encode_start_message(std::string_view session_id, std::string_view source, std::string_view target,
                                const std::optional<VoiceBlock>& voice) {
  ByteBuffer meta;
  put_bytes_field(meta, 4, doubao_resource_id);
  put_bytes_field(meta, 6, session_id);
  put_varint_field(meta, 7, 0);

  ByteBuffer client;
  put_bytes_field(client, 1, std::string_view("kelvra"));
  put_bytes_field(client, 3, std::string_view("macos"));

  ByteBuffer params;
  put_bytes_field(params, 1, std::string_view("s2s"));
  put_bytes_field(params, 2, source);
  put_bytes_field(params, 3, target);
  // Without a voice, fields 4, 7 and 8 are all left out, which leaves the choice to the service.
  // Field 7 is written for a clone only.
  if (voice) {
    put_bytes_field(params, 4, voice->speaker);
    if (voice->cloned) put_varint_field(params, 7, 1);
    put_bytes_field(params, 8, voice->voice_model);
  }

  // One description serves both directions, so source and target audio are announced with the same
  // format.
  const ByteBuffer format = audio_format(std::nullopt);
  ByteBuffer message;
  put_bytes_field(message, 1, meta);
  put_varint_field(message, 2, doubao_event::session_start);
  put_bytes_field(message, 3, client);
  put_bytes_field(message, 4, format);
  put_bytes_field(message, 5, format);
  put_bytes_field(message, 6, params);
  return message;
}

// The id is checked before the target: an unknown voice with target "fr" reports the voice, a
// known one reports the target. Without a voice the target is not checked here.
Result<ByteBuffer, ProviderError> build_fixed_voice_start(std::string_view session_id, std::string_view source,
                                                          std::string_view target,
                                                          const std::optional<std::string>& voice_id) {
  if (!voice_id || voice_id->empty()) return encode_start_message(session_id, source, target, std::nullopt);
  const BuiltInVoice* chosen = nullptr;
  for (const BuiltInVoice& voice : built_in_voices) {
    if (voice.id == *voice_id) chosen = &voice;
  }
  if (!chosen) return fail(ProviderError::protocol(std::string(doubao_voice_unsupported_text)));
  if (!is_zh_or_en(target)) return fail(target_refused());
  const VoiceBlock block{*voice_id, false, std::string(chosen->voice_model)};
  return encode_start_message(session_id, source, target, block);
}

Result<ByteBuffer, ProviderError> build_cloned_voice_start(std::string_view session_id, std::string_view source,
                                                           std::string_view target,
                                                           const api::DoubaoClonedVoice& voice) {
  // A clone that is not ready is refused with the check's own user text, ahead of the target
  // check.
  if (auto ready = api::doubao_clone_ready(voice); !ready) {
    return fail(ProviderError::protocol(ready.error().user_text));
  }
  if (!is_zh_or_en(target)) return fail(target_refused());
  const VoiceBlock block{voice.speaker_id, true, std::string(cloned_voice_model)};
  return encode_start_message(session_id, source, target, block);
}

ByteBuffer encode_audio_message(std::span<const std::uint8_t> pcm) {
  ByteBuffer message;
  // Leaves room for the framing to avoid a second allocation. For 80 ms of audio, 2,560 bytes, the
  // framing takes 21 bytes: 3 for the event, 3 for the header of field 4 and 15 inside the format.
  message.reserve(pcm.size() + 32);
  put_varint_field(message, 2, doubao_event::audio_chunk);
  put_bytes_field(message, 4, audio_format(pcm));
  return message;
}

}  // namespace kelvra::providers
