/*
 * Answers whether a sound server is listening without connecting to it. The given address, or else
 * the environment, is turned into one socket path, which is then looked for among the listening
 * paths in the kernel's Unix socket table. No path or no readable table gives no answer, while a
 * path with no file behind it gives a plain false.
 */
#include "platform/linux/pulse_server_socket.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/linux/proc_net_unix.h"

namespace kelvra::platform {
namespace {

// Unset and empty variables read the same, so socket_path_of passes over both.
std::string environment_text(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The first local socket among the blank-separated addresses, each maybe
// led by a "{machine id}"; empty when there is none.
std::string local_socket_of(std::string_view addresses) {
  // With `tcp:host {ab}unix:/run/p` the first address has no leading slash and is passed over; the
  // second loses `{ab}`, then `unix:`, and gives /run/p.
  while (!addresses.empty()) {
    const auto start = addresses.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    addresses.remove_prefix(start);
    const auto end = std::min(addresses.find(' '), addresses.size());
    std::string_view address = addresses.substr(0, end);
    addresses.remove_prefix(end);
    if (address.starts_with('{')) {
      const auto closing = address.find('}');
      if (closing == std::string_view::npos) continue;
      address.remove_prefix(closing + 1);
    }
    if (address.starts_with("unix:")) address.remove_prefix(5);
    if (address.starts_with('/')) return std::string(address);
  }
  return {};
}

std::string socket_path_of(const std::string& server) {
  // A given address is final: when it holds no local socket the result is empty rather than the
  // environment's server, which may be a different one. PULSE_SERVER is treated the same way.
  if (!server.empty()) return local_socket_of(server);
  if (const std::string named = environment_text("PULSE_SERVER"); !named.empty()) return local_socket_of(named);
  if (const std::string runtime = environment_text("PULSE_RUNTIME_PATH"); !runtime.empty()) {
    return runtime + "/native";
  }
  if (const std::string runtime = environment_text("XDG_RUNTIME_DIR"); !runtime.empty()) {
    return runtime + "/pulse/native";
  }
  return {};
}

// The same socket file, also when reached through another spelling of its
// path (a link in the runtime folder).
bool same_file(const std::string& listed, const std::string& wanted, const struct stat& wanted_file,
               bool wanted_known) {
  if (listed == wanted) return true;
  struct stat listed_file {};
  // Inode numbers are unique only within one file system, so the device has to match as well.
  return wanted_known && ::stat(listed.c_str(), &listed_file) == 0 && listed_file.st_dev == wanted_file.st_dev &&
         listed_file.st_ino == wanted_file.st_ino;
}

}  // namespace

std::optional<bool> pulse_server_listening(const std::string& server) {
  const std::string path = socket_path_of(server);
  if (path.empty()) return std::nullopt;
  std::ifstream file("/proc/net/unix");
  if (!file) return std::nullopt;
  const std::string table{std::istreambuf_iterator<char>(file), {}};
  struct stat wanted_file {};
  const bool wanted_known = ::stat(path.c_str(), &wanted_file) == 0;
  // Without the file nothing can listen there.
  if (!wanted_known) return false;
  for (const std::string& listed : linux_proc::proc_net_unix_listening_paths(table)) {
    if (same_file(listed, path, wanted_file, wanted_known)) return true;
  }
  return false;
}

}  // namespace kelvra::platform
