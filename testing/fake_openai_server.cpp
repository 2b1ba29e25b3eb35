/*
 * Writes the scripted OpenAI service's JSON events and its default script. The server speaks
 * first: session.created goes out before session.update is awaited, and session.updated follows
 * that. A session.close gets session.closed and then close code 1000, in that order, so the event
 * is sent while the connection is still open.
 */
#include "testing/fake_openai_server.h"

#include <nlohmann/json.hpp>

#include "base/base64.h"

namespace kelvra::testing {

using nlohmann::json;

ScriptedJsonServer::Options FakeOpenAiServer::standard_options() {
  Options options;
  options.opening = {ScriptStep::send(created()), ScriptStep::expect("session.update"), ScriptStep::send(updated())};
  options.replies = {{"session.close", {ScriptStep::send(closed()), ScriptStep::close(1000)}}};
  return options;
}

std::string FakeOpenAiServer::created() {
  return json{{"type", "session.created"}, {"session", {{"id", "sess_fake"}}}}.dump();
}

std::string FakeOpenAiServer::updated() {
  return json{{"type", "session.updated"}, {"session", {{"id", "sess_fake"}}}}.dump();
}

std::string FakeOpenAiServer::closed() { return json{{"type", "session.closed"}}.dump(); }

std::string FakeOpenAiServer::error(std::string_view message) {
  return json{{"type", "error"}, {"error", {{"type", "invalid_request_error"}, {"message", message}}}}.dump();
}

std::string FakeOpenAiServer::audio_delta(std::span<const std::uint8_t> pcm) {
  return audio_delta_text(base64_encode(pcm));
}

std::string FakeOpenAiServer::audio_delta_text(std::string_view delta) {
  // The text goes in without any base64 check, but it must be valid UTF-8, or dump() throws.
  return json{{"type", "session.output_audio.delta"}, {"delta", delta}}.dump();
}

std::string FakeOpenAiServer::transcript_delta(std::string_view text, bool translated) {
  return json{{"type", translated ? "session.output_transcript.delta" : "session.input_transcript.delta"},
              {"delta", text}}
      .dump();
}

}  // namespace kelvra::testing
