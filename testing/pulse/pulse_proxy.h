#pragma once

// A PulseAudio protocol proxy in front of a real server, for tests that
// need to act at one exact request of a client: a hook sees every packet
// the client sends before it goes on, and may answer it itself instead.
// Shared memory is turned off (the credentials and descriptors that would
// set it up do not cross a proxy), so audio travels through the proxy's
// socket. One client at a time; clients reach it at server().

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace kelvra::testing {

class PulseProxy {
 public:
  // Commands of the native protocol (pulse/native-common.h).
  static constexpr std::uint32_t command_error = 0;
  static constexpr std::uint32_t command_create_record_stream = 5;
  static constexpr std::uint32_t command_auth = 8;
  static constexpr std::uint32_t command_subscribe = 35;

  // Sees each whole packet from the client; a returned packet goes back to
  // the client in place of the request. Runs on the proxy's thread.
  using ClientHook = std::function<std::optional<std::string>(const std::string& packet)>;

  // `upstream_socket`: the real server's socket path.
  PulseProxy(std::string upstream_socket, ClientHook hook)
      : upstream_(std::move(upstream_socket)), hook_(std::move(hook)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-proxy-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    path_ = dir_ + "/native";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = unix_address(path_);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
      return;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~PulseProxy() {
    if (thread_.joinable()) {
      static_cast<void>(write(stop_[1], "x", 1));
      thread_.join();
    }
    for (int fd : {listener_, stop_[0], stop_[1]}) {
      if (fd >= 0) close(fd);
    }
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }
  PulseProxy(const PulseProxy&) = delete;
  PulseProxy& operator=(const PulseProxy&) = delete;

  bool listening() const { return thread_.joinable(); }
  std::string server() const { return "unix:" + path_; }

  // The command a control packet carries; none for audio data.
  static std::optional<std::uint32_t> command_of(const std::string& packet) {
    if (packet.size() < descriptor_bytes + tag_at + 4 || read_u32(packet, 4) != control_channel) return std::nullopt;
    return read_u32(packet, descriptor_bytes + command_at);
  }
  // The server's error answer to `request`.
  static std::string error_reply(const std::string& request, std::uint32_t error) {
    std::string packet;
    put_u32(packet, 15);
    put_u32(packet, control_channel);
    put_u32(packet, 0);
    put_u32(packet, 0);
    put_u32(packet, 0);
    packet.push_back('L');
    put_u32(packet, command_error);
    packet.push_back('L');
    put_u32(packet, read_u32(request, descriptor_bytes + tag_at));
    packet.push_back('L');
    put_u32(packet, error);
    return packet;
  }

 private:
  static constexpr std::uint32_t control_channel = 0xFFFFFFFFu;
  static constexpr std::size_t descriptor_bytes = 20;
  // 'L' and a big-endian u32: the command, its tag, then (AUTH) the version.
  static constexpr std::size_t command_at = 1, tag_at = 6, version_at = 11;

  static sockaddr_un unix_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
  }
  static std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  }
  static void put_u32(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift & 0xFF));
  }
  static bool send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Takes the next whole packet (descriptor and payload) off `buffer`;
  // empty while it has none.
  static std::string next_packet(std::string& buffer) {
    if (buffer.size() < descriptor_bytes) return {};
    const std::size_t total = descriptor_bytes + read_u32(buffer, 0);
    if (buffer.size() < total) return {};
    std::string packet = buffer.substr(0, total);
    buffer.erase(0, total);
    return packet;
  }

  void serve() {
    while (true) {
      pollfd waits[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) return;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const bool stopped = relay(client);
      close(client);
      if (stopped) return;
    }
  }

  // Relays one client until either side closes; true when asked to stop.
  bool relay(int client) {
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = unix_address(upstream_);
    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (server >= 0) close(server);
      return false;
    }
    std::string from_client, from_server;
    std::array<char, 65536> chunk{};
    bool stopped = false;
    while (true) {
      pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(waits, 3, -1) < 0) break;
      if ((waits[2].revents & POLLIN) != 0) {
        stopped = true;
        break;
      }
      bool open = true;
      if (waits[0].revents != 0) {
        const ssize_t n = read(client, chunk.data(), chunk.size());
        open = n > 0;
        if (open) from_client.append(chunk.data(), static_cast<std::size_t>(n));
        for (std::string packet = next_packet(from_client); open && !packet.empty();
             packet = next_packet(from_client)) {
          if (auto answer = hook_(packet)) {
            open = send_all(client, *answer);
            continue;
          }
          if (command_of(packet) == command_auth && packet.size() > descriptor_bytes + version_at) {
            packet[descriptor_bytes + version_at] = static_cast<char>(packet[descriptor_bytes + version_at] & 0x3F);
          }
          open = send_all(server, packet);
        }
      }
      if (open && waits[1].revents != 0) {
        const ssize_t n = read(server, chunk.data(), chunk.size());
        open = n > 0;
        if (open) from_server.append(chunk.data(), static_cast<std::size_t>(n));
        for (std::string packet = next_packet(from_server); open && !packet.empty();
             packet = next_packet(from_server)) {
          open = send_all(client, packet);
        }
      }
      if (!open) break;
    }
    close(server);
    return stopped;
  }

  std::string upstream_;
  ClientHook hook_;
  std::string dir_;
  std::string path_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace kelvra::testing
