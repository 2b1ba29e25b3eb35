#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/scripted_json_server.h"

namespace kelvra::testing {

// The Doubao interpretation service, scripted: binary protobuf messages
// named in triggers and Expect steps by their event number in decimal
// ("100", "102"). By default it accepts any upgrade, waits for the start
// message, answers SessionStarted, and answers the finish message with a
// usage report (total_tokens 42) and SessionFinished. Change
// `standard_options()` to script failures; queue streaming events with
// send_binary().
class FakeDoubaoServer : public ScriptedJsonServer {
 public:
  static Options standard_options();
  explicit FakeDoubaoServer(Options options = standard_options()) : ScriptedJsonServer(std::move(options)) {}

  // The event number of a client message, when it has one.
  static std::optional<std::uint64_t> event_of(std::string_view message);

  // Server messages as the service writes them.
  static std::string event(std::uint64_t number);
  static std::string started();
  static std::string finished();
  static std::string failed(std::uint64_t code, std::string_view message);
  static std::string usage(const std::vector<std::pair<std::string, float>>& entries);
  static std::string speech(std::string_view pcm);
  static std::string subtitle(std::uint64_t event, std::string_view text);
};

}  // namespace kelvra::testing
