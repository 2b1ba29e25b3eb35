#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>

#include "net/asio_types.h"

namespace kelvra::testing {

// What every test peer shares: a listening socket on 127.0.0.1 (port chosen
// by the system), its own thread running the io_context, a count of accepted
// connections (each with TCP_NODELAY set), and one mutex with a condition
// for what the peer records.
//
// The owner declares it as its last member, so it is destroyed first: the
// thread stops and every connection's coroutine is dropped before the
// owner's other members go.
class LoopbackListener {
 public:
  using Serve = std::function<boost::asio::awaitable<void>(net::TcpSocket)>;

  // Starts accepting at once; `serve` runs on the listener's thread, one
  // coroutine per connection.
  explicit LoopbackListener(Serve serve);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::uint16_t port() const { return port_; }
  std::size_t connections() const;
  bool wait_for_connections(std::size_t count, std::chrono::milliseconds deadline) const;

  // Changes the owner's recorded state under the lock, then wakes waiters.
  template <class Change>
  void record(Change change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  // Reads the owner's recorded state under the lock.
  template <class Read>
  auto read(Read read) const {
    std::lock_guard lock(mutex_);
    return read();
  }
  // Waits until `predicate` (called under the lock) holds; false when the
  // deadline passed first.
  template <class Predicate>
  bool wait(std::chrono::milliseconds deadline, Predicate predicate) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, predicate);
  }

 private:
  boost::asio::awaitable<void> listen();

  Serve serve_;
  boost::asio::io_context io_;
  std::optional<net::TcpAcceptor> acceptor_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::size_t connections_ = 0;
  std::thread thread_;
};

}  // namespace kelvra::testing
