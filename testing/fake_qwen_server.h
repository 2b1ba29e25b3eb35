#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "testing/scripted_json_server.h"

namespace kelvra::testing {

// The Qwen live translation service, scripted. By default it accepts any
// upgrade, sends session.created, waits for session.update, answers
// session.updated confirming `voice` with server turn detection, and
// answers the client's session.finish with session.finished and a normal
// close. Change `standard_options()` to script failures; queue streaming
// events with send().
class FakeQwenServer : public ScriptedJsonServer {
 public:
  static Options standard_options(std::string_view voice = "Tina");
  explicit FakeQwenServer(Options options = standard_options()) : ScriptedJsonServer(std::move(options)) {}

  // Server events as the service writes them.
  static std::string created();
  // Confirms `voice` at /session/audio/output/voice; `turn_detection` goes to
  // /session/audio/input/turn_detection unless it is null.
  static std::string updated(std::string_view voice,
                             const nlohmann::json& turn_detection = {{"silence_duration_ms", 500},
                                                                     {"type", "server_vad"}});
  static std::string finished();
  static std::string error(std::string_view message);
  // An event with nothing but its type, such as
  // "input_audio_buffer.speech_started".
  static std::string event(std::string_view type);
  static std::string audio_delta(std::span<const std::uint8_t> pcm);
  // A delta member written as given, for malformed audio.
  static std::string audio_delta_text(std::string_view delta);
  // `type` is one of the three delta events, with its `delta` member.
  static std::string transcript_delta(std::string_view type, std::string_view text);
  // `type` is one of the two completion events, with its `transcript` member.
  static std::string transcript_done(std::string_view type, std::string_view transcript);
  // One response's usage report as written, under `response`.
  static std::string response_done(std::string_view response_id, const nlohmann::json& usage);
};

}  // namespace kelvra::testing
