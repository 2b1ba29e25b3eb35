/*
 * Writes the scripted Gemini service's JSON messages, each one complete text for a send step. The
 * default script holds setupComplete back until the client's setup message has arrived, and adds
 * no replies for later messages.
 */
#include "testing/fake_gemini_server.h"

#include <nlohmann/json.hpp>

#include "base/base64.h"

namespace kelvra::testing {

using nlohmann::json;

ScriptedJsonServer::Options FakeGeminiServer::standard_options() {
  Options options;
  options.opening = {ScriptStep::expect("setup"), ScriptStep::send(setup_complete())};
  return options;
}

std::string FakeGeminiServer::setup_complete() { return R"({"setupComplete":{}})"; }

std::string FakeGeminiServer::go_away() { return R"({"goAway":{"timeLeft":"10s"}})"; }

std::string FakeGeminiServer::input_transcription(std::string_view text) {
  return json{{"serverContent", {{"inputTranscription", {{"text", text}}}}}}.dump();
}

std::string FakeGeminiServer::output_transcription(std::string_view text) {
  return json{{"serverContent", {{"outputTranscription", {{"text", text}}}}}}.dump();
}

std::string FakeGeminiServer::model_audio(std::initializer_list<std::span<const std::uint8_t>> parts) {
  // Starts as an array so that a call with no buffers gives "parts":[]; a default json value would
  // be written as null.
  json list = json::array();
  for (auto pcm : parts) {
    list.push_back({{"inlineData", {{"mimeType", "audio/pcm;rate=24000"}, {"data", base64_encode(pcm)}}}});
  }
  return json{{"serverContent", {{"modelTurn", {{"parts", list}}}}}}.dump();
}

}  // namespace kelvra::testing
