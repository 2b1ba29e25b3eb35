/*
 * Points every name lookup of net/ at a loopback UDP socket that only counts, and checks that a
 * coroutine stuck in such a lookup ends when it is cancelled. The server keeps one receive pending
 * on its own thread, and its atomic count tells the check that the lookup has begun. The check
 * then cancels on the route's own thread and polls a flag that the route's completion handler
 * sets.
 */
#include "testing/silent_name_server.h"

#include <chrono>
#include <iostream>
#include <memory>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include "net/name_lookup.h"
#include "testing/wait_until.h"

namespace kelvra::testing {

SilentNameServer::SilentNameServer() {
  const boost::asio::ip::udp::endpoint loopback(boost::asio::ip::make_address("127.0.0.1"), 0);
  socket_.open(loopback.protocol());
  socket_.bind(loopback);
  net::use_name_server(socket_.local_endpoint());
  // Armed before the thread starts: run() returns at once when the context has no work.
  receive();
  thread_ = std::thread([this] { io_.run(); });
}

SilentNameServer::~SilentNameServer() {
  net::use_name_server(std::nullopt);
  // A receive is always pending, so run() would not return by itself. The join comes before the
  // members go, because the handler uses them.
  io_.stop();
  thread_.join();
}

void SilentNameServer::receive() {
  socket_.async_receive_from(boost::asio::buffer(datagram_), sender_,
                             [this](const boost::system::error_code& ec, std::size_t) {
                               if (ec) return;
                               ++queries_;
                               receive();
                             });
}

bool ends_when_cancelled_during_lookup(const SilentNameServer& server,
                                       const std::function<boost::asio::awaitable<void>()>& route) {
  auto context = std::make_unique<boost::asio::io_context>();
  boost::asio::cancellation_signal stop;
  // Shared with the completion handler, which may outlive this call when the context is left
  // behind.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // Taken before the route starts, so earlier queries do not count: with 3 so far, the wait below
  // needs a fourth.
  const std::size_t queries_before = server.queries();
  boost::asio::co_spawn(*context, route(),
                        boost::asio::bind_cancellation_slot(stop.slot(), [ended](std::exception_ptr) { *ended = true; }));
  std::thread runner([&context = *context] { context.run(); });

  const bool asked = wait_until([&] { return server.queries() > queries_before; });
  const auto cancelled_at = std::chrono::steady_clock::now();
  // Posted because a cancellation signal is not thread-safe: it must be emitted on the thread that
  // runs the route.
  boost::asio::post(*context, [&stop] { stop.emit(boost::asio::cancellation_type::terminal); });
  if (!asked || !wait_until([&] { return ended->load(); })) {
    // The context may wait for a lookup that outlives the test: leave both.
    context->stop();
    runner.detach();
    static_cast<void>(context.release());
    return false;
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelled_at);
  std::cout << "ended " << took.count() << " ms after the cancellation\n";
  runner.join();
  return true;
}

}  // namespace kelvra::testing
