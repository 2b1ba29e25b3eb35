#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/result.h"

namespace kelvra::platform {

using PulseProperties = std::map<std::string, std::string, std::less<>>;

struct PulseModule {
  std::uint32_t index = 0;
  std::string name{};
  std::string argument{};
};

struct PulseSink {
  std::uint32_t index = 0;
  std::string name{};
  std::string description{};
  std::optional<std::uint32_t> owner_module{};
  std::string sample_format{};  // as pa_sample_format_to_string names it: "s16le", "float32le", ...
  std::uint32_t rate_hz = 0;
  std::uint8_t channels = 0;
  PulseProperties properties{};
};

struct PulseSource {
  std::uint32_t index = 0;
  std::string name{};
  std::string description{};
  std::optional<std::uint32_t> owner_module{};
  std::optional<std::uint32_t> monitor_of_sink{};  // set for a sink's monitor
  std::string sample_format{};
  std::uint32_t rate_hz = 0;
  std::uint8_t channels = 0;
  PulseProperties properties{};
};

// Modules, then sinks, then sources, each list as the server gave it; read
// in that order over one connection, so a module loaded meanwhile can show
// up as a sink whose owner is missing from the modules.
struct PulseServerState {
  std::vector<PulseModule> modules{};
  std::vector<PulseSink> sinks{};
  std::vector<PulseSource> sources{};
};

// A small synchronous PulseAudio client. Every call connects afresh with a
// main loop of its own, runs its requests, and disconnects before it
// returns, so any thread may call it (never an audio callback). Every wait
// ends at the deadline given at construction, or sooner under the calling
// thread's wait budget (base/wait_budget.h), whose stop also ends it: the
// call then fails with ErrorKind::Timeout (Closed on the stop). Server failures carry the server's text (pa_strerror)
// and, in `detail`, "PulseAudio error <code>". Never starts a server.
// Once `stop` is requested every call, and every wait under way, ends at
// once with ErrorKind::Closed: a program that quits never waits on a server
// that does not answer.
class PulseClient {
 public:
  // `server`: an address such as "unix:/run/.../native"; empty: the one the
  // environment names (PULSE_SERVER), else the user's default.
  explicit PulseClient(std::string server = {}, std::chrono::milliseconds deadline = std::chrono::seconds(5),
                       std::stop_token stop = {});
  // Virtual so a test can make one request fail on a real server.
  virtual ~PulseClient() = default;
  PulseClient(const PulseClient&) = default;
  PulseClient& operator=(const PulseClient&) = default;

  virtual Result<PulseServerState> read_state() const;

  // The new module's index.
  virtual Result<std::uint32_t> load_module(const std::string& name, const std::string& argument) const;
  virtual Status unload_module(std::uint32_t index) const;
  // The server's cookie, which each server draws at random as it starts:
  // it tells a server that was started again from the one before.
  virtual Result<std::uint32_t> server_cookie() const;
  // Connects and disconnects: whether a server takes connections now. A
  // server that accepts but does not answer fails with ErrorKind::Timeout.
  virtual Status check_connection() const;

  const std::string& server() const { return server_; }

 private:
  std::string server_;
  std::chrono::milliseconds deadline_;
  std::stop_token stop_;
};

// The error a server refusal with that PulseAudio error code gives:
// pa_strerror's text, and "PulseAudio error <code>" as the detail.
Error pulse_server_error(int code);

}  // namespace kelvra::platform
