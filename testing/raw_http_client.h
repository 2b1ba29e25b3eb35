#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"

namespace kelvra::testing {

// A blocking TCP client for exact bytes: connects to 127.0.0.1 at once,
// sends what it is given and reads until the server closes. Every read
// gives up after 30 s, so a broken server fails the test instead of
// hanging it.
class RawHttpClient {
 public:
  explicit RawHttpClient(std::uint16_t port) : RawHttpClient(port, in_addr{htonl(INADDR_ANY)}) {}
  // From `source` (an address of this machine) instead of the one the
  // system would pick.
  RawHttpClient(std::uint16_t port, in_addr source) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    KELVRA_CHECK(fd_ >= 0, "socket");
    timeval limit{30, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (source.s_addr != htonl(INADDR_ANY)) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_addr = source;
      KELVRA_CHECK(::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0, "bind");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    KELVRA_CHECK(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "connect");
  }
  ~RawHttpClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawHttpClient(const RawHttpClient&) = delete;
  RawHttpClient& operator=(const RawHttpClient&) = delete;

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // Everything until the server closes (or resets) the connection.
  std::string read_all() {
    std::string received;
    char piece[4096];
    while (true) {
      const ssize_t got = ::recv(fd_, piece, sizeof piece, 0);
      if (got <= 0) return received;
      received.append(piece, static_cast<std::size_t>(got));
    }
  }

  void close() {
    ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// "GET <target> HTTP/1.1", a Host line and the empty line.
inline std::string callback_request(std::string_view target, std::uint16_t port, std::string_view headers = "") {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
         std::string(headers) + "\r\n";
}

}  // namespace kelvra::testing
