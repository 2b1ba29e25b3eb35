#pragma once

// A PulseAudio protocol proxy in front of a real server that refuses every
// subscription request itself (PA_ERR_ACCESS) and passes everything else
// on, for tests of a client's failure path that no stock server takes:
// PulseAudio and pipewire-pulse accept any valid subscription. One client
// at a time; clients reach it at server().

#include <string>

#include "testing/pulse/pulse_proxy.h"

namespace kelvra::testing {

class RefusingPulseProxy : public PulseProxy {
 public:
  // `upstream_socket`: the real server's socket path.
  explicit RefusingPulseProxy(std::string upstream_socket)
      : PulseProxy(std::move(upstream_socket), [](const std::string& packet) -> std::optional<std::string> {
          if (command_of(packet) != command_subscribe) return std::nullopt;
          return error_reply(packet, error_access);
        }) {}

 private:
  static constexpr std::uint32_t error_access = 1;
};

}  // namespace kelvra::testing
