#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "net/asio_types.h"
#include "testing/loopback_listener.h"

namespace kelvra::testing {

using namespace std::chrono_literals;

// An HTTP CONNECT proxy on 127.0.0.1 with a scripted answer.
//
// For each connection it reads the request head (up to the blank line) and
// records its exact bytes, writes `response_head` followed by `after_head` in
// one write, and then, when the requested authority is in `targets`, relays
// bytes both ways to that port on 127.0.0.1. The target names never reach a
// resolver, so tests use names such as "provider.test:443". With `silent`
// the proxy accepts and never answers; with `hang_up` it closes right after
// its answer.
class ConnectProxy {
 public:
  struct Options {
    std::string response_head = "HTTP/1.1 200 Connection established\r\n\r\n";
    std::string after_head = {};
    bool silent = false;
    bool hang_up = false;  // close the connection right after the answer
    std::map<std::string, std::uint16_t> targets = {};  // authority -> loopback port
  };

  explicit ConnectProxy(Options options);

  std::uint16_t port() const { return listener_.port(); }
  // http://127.0.0.1:port, optionally with user information before the host.
  std::string url(std::string_view user_information = {}) const;

  std::size_t connections() const;  // TCP connections accepted
  std::vector<std::string> requests() const;
  bool wait_for_connections(std::size_t count, std::chrono::milliseconds deadline = 10s) const;
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds deadline = 10s) const;

 private:
  boost::asio::awaitable<void> serve(net::TcpSocket client);

  Options options_;
  std::vector<std::string> requests_;  // guarded by the listener
  LoopbackListener listener_;
};

}  // namespace kelvra::testing
