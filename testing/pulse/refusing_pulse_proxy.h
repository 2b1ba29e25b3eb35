#pragma once

// A PulseAudio protocol proxy in front of a real server that refuses every
// subscription request itself (PA_ERR_ACCESS) and passes everything else
// on, for tests of a client's failure path that no stock server takes:
// PulseAudio and pipewire-pulse accept any valid subscription. One client
// at a time; clients reach it at server().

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
#include <string>
#include <thread>

namespace kelvra::testing {

class RefusingPulseProxy {
 public:
  // `upstream_socket`: the real server's socket path.
  explicit RefusingPulseProxy(std::string upstream_socket) : upstream_(std::move(upstream_socket)) {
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
  ~RefusingPulseProxy() {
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
  RefusingPulseProxy(const RefusingPulseProxy&) = delete;
  RefusingPulseProxy& operator=(const RefusingPulseProxy&) = delete;

  bool listening() const { return thread_.joinable(); }
  std::string server() const { return "unix:" + path_; }

 private:
  static constexpr std::uint32_t control_channel = 0xFFFFFFFFu;
  static constexpr std::uint32_t command_error = 0;
  static constexpr std::uint32_t command_auth = 8;
  static constexpr std::uint32_t command_subscribe = 35;
  static constexpr std::uint32_t error_access = 1;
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
  static bool is_command(const std::string& packet, std::uint32_t command) {
    return read_u32(packet, 4) == control_channel && packet.size() >= descriptor_bytes + tag_at + 4 &&
           read_u32(packet, descriptor_bytes + command_at) == command;
  }
  static std::string refusal(const std::string& request) {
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
    put_u32(packet, error_access);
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
          if (is_command(packet, command_subscribe)) {
            open = send_all(client, refusal(packet));
            continue;
          }
          // Without shared memory: the credentials and descriptors that
          // would set it up do not cross this proxy.
          if (is_command(packet, command_auth) && packet.size() > descriptor_bytes + version_at) {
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
  std::string dir_;
  std::string path_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace kelvra::testing
