#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "testing/scripted_json_server.h"

namespace kelvra::testing {

// The OpenAI realtime translation service, scripted. By default it accepts
// any upgrade, sends session.created, waits for session.update, answers
// session.updated, and answers the client's session.close with
// session.closed and a normal close. Change `standard_options()` to script
// failures; queue streaming events with send().
class FakeOpenAiServer : public ScriptedJsonServer {
 public:
  static Options standard_options();
  explicit FakeOpenAiServer(Options options = standard_options()) : ScriptedJsonServer(std::move(options)) {}

  // Server events as the service writes them.
  static std::string created();
  static std::string updated();
  static std::string closed();
  static std::string error(std::string_view message);
  static std::string audio_delta(std::span<const std::uint8_t> pcm);
  // A delta member written as given, for malformed audio.
  static std::string audio_delta_text(std::string_view delta);
  static std::string transcript_delta(std::string_view text, bool translated);
};

}  // namespace kelvra::testing
