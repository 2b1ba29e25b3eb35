/*
 * Accepts loopback connections on one io_context thread and hands each socket to the owner's
 * coroutine. The constructor binds and reads the port before the thread starts, so clients can
 * connect as soon as it returns. The connection count goes through record, read and wait, sharing
 * the owner's lock and wake-ups.
 */
#include "testing/loopback_listener.h"

#include <boost/asio/co_spawn.hpp>

#include "base/log.h"

namespace kelvra::testing {

namespace {

void report_exception(std::exception_ptr error) {
  if (error) log::failure("KELVRA_TEST a test peer's coroutine ended with an exception");
}

}  // namespace

LoopbackListener::LoopbackListener(Serve serve) : serve_(std::move(serve)) {
  const boost::asio::ip::tcp::endpoint loopback(boost::asio::ip::make_address("127.0.0.1"), 0);
  acceptor_.emplace(io_.get_executor(), loopback);
  port_ = acceptor_->local_endpoint().port();
  // Queued before the thread starts, because run returns at once when there is no work.
  boost::asio::co_spawn(io_, listen(), report_exception);
  thread_ = std::thread([this] { io_.run(); });
}

LoopbackListener::~LoopbackListener() {
  // Pending coroutines are not finished; their frames go with io_, after the join and while
  // serve_, declared earlier, still exists.
  io_.stop();
  thread_.join();
}

std::size_t LoopbackListener::connections() const {
  return read([&] { return connections_; });
}

bool LoopbackListener::wait_for_connections(std::size_t count, std::chrono::milliseconds deadline) const {
  return wait(deadline, [&] { return connections_ >= count; });
}

boost::asio::awaitable<void> LoopbackListener::listen() {
  for (;;) {
    auto [ec, socket] = co_await acceptor_->async_accept();
    if (ec) co_return;
    // The peers answer at once, so what a test or benchmark measures is the
    // client's own sending, not Nagle holding the peer's replies.
    boost::system::error_code ignored;
    socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    record([&] { ++connections_; });
    boost::asio::co_spawn(io_, serve_(std::move(socket)), report_exception);
  }
}

}  // namespace kelvra::testing
