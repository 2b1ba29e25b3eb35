#pragma once

// A sound server of one test's own (PulseAudio, or PipeWire with its
// PulseAudio service, as KELVRA_SOUND_SERVER says), for tests that kill,
// restart or reconfigure a server (the shared daemon of the "pulse" fixture serves
// other tests at the same time). The test target needs KELVRA_PULSE_FIXTURE,
// the path of pulse_fixture.sh: `kelvra_use_private_pulse(<target>)` in CMake
// defines it together with KELVRA_TEST_PULSE_DIR.

#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/pulse/private_pulse.h"

namespace kelvra::testing {

struct PrivatePulseOptions {
  bool cables = true;           // the cable sinks and sources and the test microphone; none at all without
  bool rescue_streams = false;  // true: a stock daemon's default, a stream whose device goes is moved
  bool start_now = true;        // false: only at start(), as a server that comes up after its clients
};

// Starts the daemon in a fresh folder under the temporary directory; the
// destructor stops it by its own process id and removes the folder.
class PrivatePulseDaemon {
 public:
  explicit PrivatePulseDaemon(PrivatePulseOptions options = {}) : options_(options) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-pulse-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    if (!dir_.empty()) {
      std::lock_guard lock(own_servers_mutex);
      own_server_folders.insert(dir_);
    }
    if (options_.start_now) start();
  }
  ~PrivatePulseDaemon() {
    if (dir_.empty()) return;
    {
      std::lock_guard lock(own_servers_mutex);
      own_server_folders.erase(dir_);
    }
    run_program({"bash", KELVRA_PULSE_FIXTURE, "stop", dir_});
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  PrivatePulseDaemon(const PrivatePulseDaemon&) = delete;
  PrivatePulseDaemon& operator=(const PrivatePulseDaemon&) = delete;

  // (Re)starts the daemon in the same folder, at the same address, with the
  // same options; whatever ran there is stopped first. True once it answers.
  bool start() {
    if (dir_.empty()) return false;
    // Should this process die without its destructors, the daemon goes too.
    std::vector<std::string> arguments{"bash", KELVRA_PULSE_FIXTURE, "start", dir_, "--owner",
                                       std::to_string(getpid())};
    if (!options_.cables) arguments.push_back("--no-cables");
    if (options_.rescue_streams) arguments.push_back("--rescue-streams");
    const ProgramResult started = run_program(arguments);
    output_ = started.out + started.err;
    pid_ = 0;
    started_.clear();
    killed_ = false;
    if (started.exit_code != 0) return false;
    std::ifstream pid_file(dir_ + "/daemon.pid");
    std::ifstream start_file(dir_ + "/daemon.start");
    pid_file >> pid_;
    start_file >> started_;
    return running();
  }

  // Kills the daemon by its process id (SIGKILL: no goodbye to its clients)
  // and waits until it is gone. Only the process started, never a later
  // holder of its id.
  bool kill() {
    if (!running()) return false;
    killed_ = true;
    ::kill(pid_, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Sends `signal` (SIGSTOP, SIGCONT ...) to the daemon while the process
  // started still runs; false otherwise.
  bool signal(int signal) const { return running() && ::kill(pid_, signal) == 0; }
  // Whether the process started still runs (the same id and start time).
  bool running() const { return pid_ > 0 && !started_.empty() && process_start_time(pid_) == started_; }
  pid_t pid() const { return pid_; }
  std::string server() const { return "unix:" + dir_ + "/native"; }
  const std::string& folder() const { return dir_; }
  // How the server's processes ended when they ended on their own ("the
  // private pipewire-pulse ended: signal 9"), "" while they run or after
  // kill(): for the assertions of a test whose calls fail once it is gone.
  std::string end_note() const { return dir_.empty() ? "" : server_end_note(dir_, killed_); }
  // What the start script wrote, and the daemon's log: for failure messages.
  std::string log() const {
    std::ifstream file(dir_ + "/daemon.log");
    return output_ + std::string(std::istreambuf_iterator<char>(file), {});
  }
  ProgramResult pactl(std::vector<std::string> arguments) const {
    return kelvra::testing::pactl(std::move(arguments), server());
  }
  // Makes `anchor` the default sink and its monitor the default source. The
  // audio library leaks a request each time the defaults change under a
  // live context, as they would when a test's cables come and go.
  // PipeWire's service may refuse a device it lists already for a moment
  // longer (WirePlumber has not taken it up yet): asked again for up to 5 s.
  bool pin_defaults(const ScratchSink& anchor) const {
    if (!anchor.loaded() || !wait_until_listed(anchor.monitor(), server())) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (pactl({"set-default-sink", anchor.name()}).exit_code == 0 &&
          pactl({"set-default-source", anchor.monitor()}).exit_code == 0) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  PrivatePulseOptions options_;
  std::string dir_;
  std::string output_;
  pid_t pid_ = 0;
  std::string started_;  // the daemon's start time, as the fixture recorded it
  bool killed_ = false;  // by kill(): its end is expected
};

// Points this process's PulseAudio clients at `server` while it lives, then
// back. The audio library finds its server only through the environment,
// and reads it again whenever it connects, so keep this alive as long as
// the audio controller that should use the server. Change it only while no
// other thread runs a PulseAudio client: each CTest case is a process of
// its own.
class ScopedPulseServer {
 public:
  explicit ScopedPulseServer(const std::string& server) {
    if (const char* current = getenv("PULSE_SERVER")) previous_ = current;
    setenv("PULSE_SERVER", server.c_str(), 1);
  }
  ~ScopedPulseServer() {
    if (previous_) {
      setenv("PULSE_SERVER", previous_->c_str(), 1);
    } else {
      unsetenv("PULSE_SERVER");
    }
  }
  ScopedPulseServer(const ScopedPulseServer&) = delete;
  ScopedPulseServer& operator=(const ScopedPulseServer&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace kelvra::testing
