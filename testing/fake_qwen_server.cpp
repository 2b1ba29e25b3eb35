/*
 * Builds the JSON text of the live translation service's server events and the default script that
 * plays them. The builders are static and keep no state, so each returned string is one whole
 * message that can be sent in whatever order a test wants. standard_options() strings some of them
 * into the opening exchange and the answer to session.finish.
 */
#include "testing/fake_qwen_server.h"

#include "base/base64.h"

namespace kelvra::testing {

using nlohmann::json;

ScriptedJsonServer::Options FakeQwenServer::standard_options(std::string_view voice) {
  Options options;
  options.opening = {ScriptStep::send(created()), ScriptStep::expect("session.update"),
                     ScriptStep::send(updated(voice))};
  // The close comes after session.finished, so the client is sent the final event before the
  // connection ends.
  options.replies = {{"session.finish", {ScriptStep::send(finished()), ScriptStep::close(1000)}}};
  return options;
}

std::string FakeQwenServer::created() {
  // The doubled braces matter: {{"id", x}} becomes an object, while {"id", x} alone would become a
  // two-element array.
  return json{{"type", "session.created"}, {"session", {{"id", "sess_qwen_fake"}}}}.dump();
}

std::string FakeQwenServer::updated(std::string_view voice, const json& turn_detection) {
  json audio{{"output", {{"voice", voice}}}};
  // Skipping the key leaves out the whole `input` object instead of writing a null turn_detection.
  if (!turn_detection.is_null()) audio["input"] = {{"turn_detection", turn_detection}};
  return json{{"type", "session.updated"}, {"session", {{"id", "sess_qwen_fake"}, {"audio", std::move(audio)}}}}.dump();
}

std::string FakeQwenServer::finished() { return event("session.finished"); }

std::string FakeQwenServer::error(std::string_view message) {
  return json{{"type", "error"}, {"error", {{"code", "InvalidParameter"}, {"message", message}}}}.dump();
}

std::string FakeQwenServer::event(std::string_view type) { return json{{"type", type}}.dump(); }

std::string FakeQwenServer::audio_delta(std::span<const std::uint8_t> pcm) {
  return audio_delta_text(base64_encode(pcm));
}

std::string FakeQwenServer::audio_delta_text(std::string_view delta) {
  return json{{"type", "response.audio.delta"}, {"delta", delta}}.dump();
}

std::string FakeQwenServer::transcript_delta(std::string_view type, std::string_view text) {
  return json{{"type", type}, {"delta", text}}.dump();
}

std::string FakeQwenServer::transcript_done(std::string_view type, std::string_view transcript) {
  return json{{"type", type}, {"transcript", transcript}}.dump();
}

std::string FakeQwenServer::response_done(std::string_view response_id, const json& usage) {
  // Unlike in updated(), a null `usage` is not left out but written as null.
  return json{{"type", "response.done"}, {"response", {{"id", response_id}, {"usage", usage}}}}.dump();
}

}  // namespace kelvra::testing
