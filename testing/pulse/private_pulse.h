#pragma once

// Test helpers for the private sound server that pulse_fixture.sh starts
// (PulseAudio, or PipeWire with its PulseAudio service). A test target
// defines KELVRA_TEST_PULSE_DIR (the folder the fixture was given); including
// this header points the process's PulseAudio clients at that server and
// nowhere else.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace kelvra::testing {

// The shared server's folder: the build's, or the one a test lane names
// (the PipeWire lane runs the same tests against a server of its own).
inline std::string private_pulse_dir() {
  const char* lane = std::getenv("KELVRA_TEST_PULSE_DIR");
  return lane != nullptr && *lane != '\0' ? lane : KELVRA_TEST_PULSE_DIR;
}

inline std::string private_pulse_server() { return "unix:" + private_pulse_dir() + "/native"; }

// Which server the fixture starts (KELVRA_SOUND_SERVER): true for PipeWire
// with its PulseAudio service, false for PulseAudio.
inline bool on_pipewire() {
  const char* kind = std::getenv("KELVRA_SOUND_SERVER");
  return kind != nullptr && std::string_view(kind) == "pipewire";
}

// Set before any test runs, so that no client ever reaches another server.
inline const bool private_pulse_selected = [] {
  setenv("PULSE_SERVER", private_pulse_server().c_str(), 1);
  return true;
}();

struct ProgramResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a program with an argument vector (no shell) and the process's own
// environment, and collects what it writes.
inline ProgramResult run_program(const std::vector<std::string>& arguments) {
  ProgramResult result;
  // Close-on-exec, so that only the child's standard output and error hold
  // the write ends: a daemon the program leaves running must not keep the
  // pipes open.
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned == 0) {
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  return result;
}

// pactl against the private daemon, or against `server`.
inline ProgramResult pactl(std::vector<std::string> arguments, const std::string& server = private_pulse_server()) {
  arguments.insert(arguments.begin(), {"pactl", "--server=" + server});
  return run_program(arguments);
}

// Waits up to 10 s until `name` is a sink or source the server lists.
// PipeWire's service lists a device a moment after its module has loaded;
// PulseAudio at once.
inline bool wait_until_listed(const std::string& name, const std::string& server = private_pulse_server()) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    for (const char* kind : {"sinks", "sources"}) {
      const ProgramResult listed = pactl({"list", "short", kind}, server);
      if (listed.out.find("\t" + name + "\t") != std::string::npos) return true;
    }
    usleep(50'000);
  }
  return false;
}

// The start time of process `pid` (field 22 of /proc/PID/stat, clock ticks
// after boot) while it runs; nothing once it has ended or is a zombie. With
// the id it names one process: pulse_fixture.sh records both (NAME.pid,
// NAME.start).
inline std::optional<std::string> process_start_time(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const auto end_of_name = line.rfind(") ");
  if (end_of_name == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(end_of_name + 2));
  std::string field;
  for (int index = 0; index < 20 && fields >> field; ++index) {
    if (index == 0 && (field == "Z" || field == "X")) return std::nullopt;
    if (index == 19) return field;
  }
  return std::nullopt;
}

// The fixture's processes of one server: what clients talk to first.
inline constexpr const char* fixture_server_names[] = {"daemon", "pipewire", "wireplumber", "dbus"};

// How the servers the fixture started in `dir` ended on their own, as their
// waiter wrote it ("the private pipewire-pulse ended: signal 9"; several
// joined by "; "), or "" while they all run. A server the fixture stopped
// has no record left; `skip_daemon` leaves out the one clients talk to, as
// a test that killed it itself expects its end.
inline std::string server_end_note(const std::string& dir, bool skip_daemon = false) {
  std::string note;
  for (const char* name : fixture_server_names) {
    if (skip_daemon && std::string_view(name) == "daemon") continue;
    std::ifstream recorded(dir + "/" + name + ".pid");
    std::ifstream ended(dir + "/" + name + ".ended");
    long pid = 0, ended_pid = 0;
    std::string program, how;
    if (!(recorded >> pid) || !(ended >> ended_pid >> program) || ended_pid != pid) continue;
    std::getline(ended >> std::ws, how);
    note += (note.empty() ? "" : "; ") + ("the private " + program + " ended: " + how);
  }
  return note;
}

// The folders of the servers of tests' own that run now (PrivatePulseDaemon
// adds and removes its own), for the failure report below.
inline std::mutex own_servers_mutex;
inline std::set<std::string> own_server_folders;

// On a failed assertion, says which private server has ended on its own
// (the shared one and each of the test's own), so that a lost server reads
// as such and not only as the call that failed after it.
class ServerEndReport : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    std::lock_guard lock(own_servers_mutex);
    reported_.clear();
  }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    // A failure may come from any thread of the test.
    std::lock_guard lock(own_servers_mutex);
    std::set<std::string> folders{private_pulse_dir()};
    folders.insert(own_server_folders.begin(), own_server_folders.end());
    for (const std::string& folder : folders) {
      const std::string note = server_end_note(folder);
      if (!note.empty() && reported_.insert(folder + note).second) {
        std::printf("%s (server in %s)\n", note.c_str(), folder.c_str());
        std::fflush(stdout);
      }
    }
  }
  std::set<std::string> reported_;
};

inline const bool server_end_report_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ServerEndReport);
  return true;
}();

// A null sink of its own for one test (names are unique per process and
// call) on the private daemon or on `server`; unloaded when the object goes.
class ScratchSink {
 public:
  ScratchSink(const std::string& description, unsigned rate, unsigned channels,
              std::string server = private_pulse_server())
      : server_(std::move(server)) {
    static std::atomic<int> counter{0};
    name_ = "kelvra_scratch_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    auto loaded = pactl({"load-module", "module-null-sink", "sink_name=" + name_, "rate=" + std::to_string(rate),
                         "channels=" + std::to_string(channels),
                         "sink_properties=\"device.description='" + escape_quotes(description) + "'\""},
                        server_);
    if (loaded.exit_code == 0) module_ = std::stoi(loaded.out);
    if (module_ >= 0 && on_pipewire() && !wait_until_listed(name_, server_)) unload();
  }
  ~ScratchSink() { unload(); }
  ScratchSink(const ScratchSink&) = delete;
  ScratchSink& operator=(const ScratchSink&) = delete;

  bool loaded() const { return module_ >= 0; }
  const std::string& name() const { return name_; }
  std::string monitor() const { return name_ + ".monitor"; }
  bool unload() {
    if (module_ < 0) return true;
    const bool done = pactl({"unload-module", std::to_string(module_)}, server_).exit_code == 0;
    module_ = -1;
    return done;
  }

 private:
  // The module argument parser takes \" for a quote inside a quoted value.
  static std::string escape_quotes(const std::string& text) {
    std::string escaped;
    for (char c : text) {
      if (c == '"') escaped += '\\';
      escaped += c;
    }
    return escaped;
  }

  std::string server_;
  std::string name_;
  int module_ = -1;
};

}  // namespace kelvra::testing
