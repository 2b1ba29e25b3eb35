#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"

namespace kelvra::testing {

// A private tinyproxy (the Debian package) on a free loopback port, allowed
// to CONNECT to one port only, for checking the tunnel against a proxy that
// was not written here. It runs in the foreground with its configuration,
// pid and log files in a fresh temporary folder, and is stopped by its own
// process id, never by name.
class TinyProxy {
 public:
  // The tinyproxy binary, or nothing when the package is not installed.
  static std::optional<std::string> binary();

  // Starts it and waits until it accepts connections.
  static Result<std::unique_ptr<TinyProxy>> start(std::uint16_t connect_port);

  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Its log so far, for test failure messages.
  std::string log() const;

 private:
  TinyProxy(pid_t pid, std::uint16_t port, std::string folder) : pid_(pid), port_(port), folder_(std::move(folder)) {}

  pid_t pid_;
  std::uint16_t port_;
  std::string folder_;
};

}  // namespace kelvra::testing
