/*
 * Runs a real tinyproxy as a child process for a test: finds the binary, writes a configuration
 * into a fresh folder, spawns the proxy and polls its port until a connection succeeds. Once the
 * child runs, a TinyProxy object owns both process and folder, so a later failure in start() stops
 * the child and removes the files through the destructor.
 */
#include "testing/tinyproxy.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <fmt/format.h>

extern char** environ;

namespace kelvra::testing {

namespace {

namespace fs = std::filesystem;
using tcp = boost::asio::ip::tcp;

// Port 0 makes the system pick a free port. The probe closes on return, so that tinyproxy can bind
// the same number.
std::uint16_t free_loopback_port() {
  boost::asio::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  return probe.local_endpoint().port();
}

bool accepts_connections(std::uint16_t port) {
  boost::asio::io_context io;
  tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), ec);
  return !ec;
}

// Returns an empty string on failure. mkdtemp rewrites the X's in place, so the pattern becomes
// the folder's path.
std::string make_folder() {
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/kelvra-tinyproxy-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

// Looks at two fixed paths and not at PATH; the first that is executable wins.
std::optional<std::string> TinyProxy::binary() {
  for (const char* candidate : {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy"}) {
    if (access(candidate, X_OK) == 0) return std::string(candidate);
  }
  return std::nullopt;
}

Result<std::unique_ptr<TinyProxy>> TinyProxy::start(std::uint16_t connect_port) {
  auto program = binary();
  if (!program) return fail(ErrorKind::NotSupported, "tinyproxy is not installed");
  const std::string folder = make_folder();
  if (folder.empty()) return fail(ErrorKind::Io, "cannot create a folder for tinyproxy");
  const std::uint16_t port = free_loopback_port();
  const std::string config = folder + "/tinyproxy.conf";
  // The temporary stream closes at the end of the statement, so the configuration is on disk
  // before the child reads it.
  std::ofstream(config) << fmt::format(
      "Port {}\nListen 127.0.0.1\nBind 127.0.0.1\nTimeout 60\nMaxClients 16\n"
      "Allow 127.0.0.1\nConnectPort {}\nLogLevel Info\nLogFile \"{}/tinyproxy.log\"\nPidFile \"{}/tinyproxy.pid\"\n",
      port, connect_port, folder, folder);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string output = folder + "/output.log";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open above: file actions run in order, and the other way round stderr would go
  // to the parent's stdout.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // With -d tinyproxy does not daemonize, so the spawned pid stays that of the proxy itself. argv
  // points into these strings, so they must stay unchanged until the spawn.
  std::vector<std::string> arguments = {*program, "-d", "-c", config};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, not -1.
  if (spawned != 0) return fail(ErrorKind::Io, "cannot start tinyproxy");

  // The constructor is private, so make_unique cannot call it. From here on every return cleans up
  // through this object.
  std::unique_ptr<TinyProxy> proxy(new TinyProxy(pid, port, folder));
  // Poll for its listening socket under a generous deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!accepts_connections(port)) {
    int status = 0;
    // With WNOHANG this returns 0 while the child still runs, and its pid once it has exited and
    // been reaped.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // The child is already reaped and its pid may be reused, so the destructor must not signal
      // it.
      proxy->pid_ = 0;
      return fail(ErrorKind::Io, "tinyproxy exited at start: " + proxy->log());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      return fail(ErrorKind::Timeout, "tinyproxy did not start listening: " + proxy->log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return proxy;
}

TinyProxy::~TinyProxy() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits until the process is gone, which reaps it and ends its writing before the folder is
    // removed.
    waitpid(pid_, &status, 0);
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string TinyProxy::log() const {
  std::ostringstream text;
  for (const char* name : {"/output.log", "/tinyproxy.log"}) {
    std::ifstream file(folder_ + name);
    text << file.rdbuf();
  }
  return text.str();
}

}  // namespace kelvra::testing
