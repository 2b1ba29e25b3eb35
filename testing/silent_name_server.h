#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

namespace kelvra::testing {

// A DNS server on 127.0.0.1 (UDP, port chosen by the system) that counts the
// queries it receives and never answers one. While it lives, every name
// lookup of net/ asks it alone (net::use_name_server), so a lookup hangs
// until it is cancelled.
class SilentNameServer {
 public:
  SilentNameServer();
  ~SilentNameServer();
  SilentNameServer(const SilentNameServer&) = delete;
  SilentNameServer& operator=(const SilentNameServer&) = delete;

  std::size_t queries() const { return queries_.load(); }

 private:
  void receive();

  boost::asio::io_context io_;
  boost::asio::ip::udp::socket socket_{io_};
  char datagram_[512]{};
  boost::asio::ip::udp::endpoint sender_;
  std::atomic<std::size_t> queries_{0};
  std::thread thread_;
};

// Host names that are not in /etc/hosts, so only the name server can answer
// for them.
inline constexpr const char* unanswered_host = "stuck.kelvra.test";

// Runs `route` on a thread of its own until `server` has its query, then
// cancels it, as a stopping session does. True when the route ended within
// generous_deadline; `server` holds a lookup that is not cancelled far
// longer. Prints how long the end took after the cancellation.
bool ends_when_cancelled_during_lookup(const SilentNameServer& server,
                                       const std::function<boost::asio::awaitable<void>()>& route);

}  // namespace kelvra::testing
