#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "testing/scripted_json_server.h"

namespace kelvra::testing {

// The Gemini live translation service, scripted. By default it accepts any
// upgrade, waits for the setup message and answers setupComplete; it has no
// end-of-input message, so a session ends with the client's close frame
// (client_close()). The key arrives in the request's query (requests()).
// Change `standard_options()` to script failures; queue streaming messages
// with send().
class FakeGeminiServer : public ScriptedJsonServer {
 public:
  static Options standard_options();
  explicit FakeGeminiServer(Options options = standard_options()) : ScriptedJsonServer(std::move(options)) {}

  // Server messages as the service writes them.
  static std::string setup_complete();
  static std::string go_away();
  static std::string input_transcription(std::string_view text);
  static std::string output_transcription(std::string_view text);
  // One model turn with one inline audio part per buffer, in order.
  static std::string model_audio(std::initializer_list<std::span<const std::uint8_t>> parts);
};

}  // namespace kelvra::testing
