#include "app/account/signin/callback_server.h"

#include <algorithm>
#include <array>
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include <unistd.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>

#include "app/account/signin/callback_page.h"
#include "app/account/signin/callback_request.h"
#include "app/account/sign_in_texts.h"
#include "base/select.h"
#include "base/timer.h"
#include "platform/socket_peer_user.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;
using Clock = std::chrono::steady_clock;
namespace ip = boost::asio::ip;

bool loopback_peer(const net::TcpSocket& socket) {
  boost::system::error_code error;
  const auto peer = socket.remote_endpoint(error);
  if (error) return false;
  const ip::address address = peer.address();
  if (address.is_v4()) return (address.to_v4().to_uint() >> 24) == 127;
  return address.is_v6() && address.to_v6().is_loopback();
}

// Takes what the listener has queued already, without waiting, until
// `burst` holds `most`. A failure other than an empty queue is left for the
// next asynchronous accept to report.
void accept_queued(net::TcpAcceptor& acceptor, std::vector<net::TcpSocket>& burst, std::size_t most) {
  boost::system::error_code error;
  acceptor.non_blocking(true, error);
  while (!error && burst.size() < most) {
    net::TcpSocket socket(acceptor.get_executor());
    acceptor.accept(socket, error);
    if (!error) burst.push_back(std::move(socket));
  }
}

// Loopback is shared by every user of the machine, and the sign-in address
// with its state stands in the world-readable command line of the browser:
// only a connection of our own user may bring the callback. The owners are
// looked up after the whole burst was accepted, so each connection's far
// end is found as it stood then (its four-tuple cannot be taken by another
// socket while we hold ours open). The rest are closed unanswered; ours
// join `trusted` in order.
void admit_burst(std::vector<net::TcpSocket>& burst, std::deque<net::TcpSocket>& trusted,
                 const CallbackLimits& limits) {
  std::vector<int> handles;
  std::vector<std::size_t> looked_up;
  for (std::size_t index = 0; index < burst.size(); ++index) {
    if (!loopback_peer(burst[index])) continue;
    handles.push_back(burst[index].native_handle());
    looked_up.push_back(index);
  }
  const auto owners = limits.peer_users ? limits.peer_users(handles) : platform::local_peer_users(handles);
  std::vector<bool> ours(burst.size(), false);
  for (std::size_t at = 0; at < looked_up.size() && at < owners.size(); ++at) {
    ours[looked_up[at]] = owners[at] && *owners[at] == ::geteuid();
  }
  for (std::size_t index = 0; index < burst.size(); ++index) {
    if (ours[index]) {
      trusted.push_back(std::move(burst[index]));
    } else {
      boost::system::error_code ignored;
      burst[index].close(ignored);
    }
  }
}

void close_quietly(net::TcpSocket& connection) {
  boost::system::error_code ignored;
  connection.shutdown(ip::tcp::socket::shutdown_both, ignored);
  connection.close(ignored);
}

awaitable<bool> write_all(net::TcpSocket& connection, std::string_view bytes) {
  auto [error, written] = co_await boost::asio::async_write(connection, boost::asio::buffer(bytes));
  co_return !error;
}

// The whole of `bytes` written within `limit`; false on failure or expiry.
// The connection stays open either way.
awaitable<bool> write_within(net::TcpSocket& connection, std::string_view bytes, std::chrono::milliseconds limit) {
  auto raced = co_await select(write_all(connection, bytes), sleep_for(limit));
  co_return raced.index() == 0 && std::get<0>(raced);
}

// Shared by the wait and the tasks it starts; all on one executor.
struct WaitState {
  explicit WaitState(boost::asio::any_io_executor executor) : wake(std::move(executor)) {}

  struct Handler {
    boost::asio::cancellation_signal cancel;
    bool finished = false;
    std::optional<ReceivedCallback> result;
  };

  void notify() { wake.cancel(); }

  boost::asio::steady_timer wake;
  // Set before the tasks are cancelled: a task spawned but not started yet
  // would miss its cancellation, so it looks here first.
  bool stopping = false;
  std::list<Handler> handlers;  // started and not yet looked at after finishing
  std::size_t running = 0;      // tasks (handlers and the accept) not yet ended

  std::deque<net::TcpSocket> trusted;  // accepted, of our user, waiting for a handler

  boost::asio::cancellation_signal accept_cancel;
  bool accepting = false;
  bool accepted = false;
  boost::system::error_code accept_error;
  std::optional<net::TcpSocket> accepted_socket;
};

void start_accept(const std::shared_ptr<WaitState>& state, net::TcpAcceptor& acceptor) {
  state->accepting = true;
  ++state->running;
  auto accept = [](std::shared_ptr<WaitState> state, net::TcpAcceptor& acceptor) -> awaitable<void> {
    if (state->stopping) co_return;
    auto [error, socket] = co_await acceptor.async_accept();
    state->accept_error = error;
    if (!error) state->accepted_socket.emplace(std::move(socket));
    state->accepted = true;
  };
  boost::asio::co_spawn(state->wake.get_executor(), accept(state, acceptor),
                        boost::asio::bind_cancellation_slot(state->accept_cancel.slot(), [state](std::exception_ptr) {
                          --state->running;
                          state->accepting = false;
                          state->notify();
                        }));
}

void start_handler(const std::shared_ptr<WaitState>& state, net::TcpSocket socket, const std::string& expected_state,
                   std::uint16_t port, bool binding, const CallbackLimits& limits) {
  WaitState::Handler& handler = state->handlers.emplace_back();
  ++state->running;
  auto handle = [](std::shared_ptr<WaitState> state, net::TcpSocket socket, std::string expected_state,
                   std::uint16_t port, bool binding, CallbackLimits limits) -> awaitable<std::optional<ReceivedCallback>> {
    if (state->stopping) co_return std::nullopt;
    co_return co_await handle_callback_connection(std::move(socket), std::move(expected_state), port, binding, limits);
  };
  boost::asio::co_spawn(
      state->wake.get_executor(), handle(state, std::move(socket), expected_state, port, binding, limits),
      boost::asio::bind_cancellation_slot(
          handler.cancel.slot(),
          [state, &handler](std::exception_ptr error, std::optional<ReceivedCallback> result) {
            // A handler that failed abnormally counts as one that found nothing.
            if (!error) handler.result = std::move(result);
            handler.finished = true;
            --state->running;
            state->notify();
          }));
}

Failure<Error> timed_out(bool binding) {
  return fail(ErrorKind::Timeout, binding ? texts::binding_timed_out : texts::sign_in_timed_out);
}

}  // namespace

awaitable<Result<CallbackListener>> open_callback_listener() {
  auto executor = co_await boost::asio::this_coro::executor;
  net::TcpAcceptor acceptor(executor);
  boost::system::error_code error;
  const ip::tcp::endpoint endpoint(ip::make_address_v4("127.0.0.1"), 0);
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(boost::asio::socket_base::max_listen_connections, error);
  if (error) co_return fail(ErrorKind::Io, error.message());
  const auto local = acceptor.local_endpoint(error);
  if (error) co_return fail(ErrorKind::Io, error.message());
  const std::uint16_t port = local.port();
  co_return CallbackListener{std::move(acceptor), port,
                             "http://127.0.0.1:" + std::to_string(port) + "/kelvra/callback"};
}

awaitable<std::optional<std::string>> read_callback_request(net::TcpSocket& connection) {
  std::string buffer;
  std::array<char, callback_read_size> piece;
  while (true) {
    auto [error, count] = co_await connection.async_read_some(boost::asio::buffer(piece));
    if (error || count == 0) co_return std::nullopt;
    buffer.append(piece.data(), count);
    CallbackRequestScan scan = scan_callback_request(buffer);
    if (scan.state == CallbackRequestScan::State::Unusable) co_return std::nullopt;
    if (scan.state == CallbackRequestScan::State::Complete) co_return std::move(scan.request_line);
  }
}

awaitable<std::optional<ReceivedCallback>> handle_callback_connection(net::TcpSocket connection,
                                                                      std::string expected_state, std::uint16_t port,
                                                                      bool binding, CallbackLimits limits) {
  // The limit counts for the whole request; its expiry leaves the
  // connection open for the 400.
  auto read = co_await select(read_callback_request(connection), sleep_for(limits.read));
  if (read.index() == 0 && std::get<0>(read)) {
    CallbackOutcome outcome = parse_login_callback(*std::get<0>(read), port, expected_state, binding);
    if (outcome.kind != CallbackOutcome::Kind::Invalid) {
      co_return ReceivedCallback{std::move(connection), std::move(outcome)};
    }
  }
  // A cancelled handler never gets here: select has thrown operation_aborted.
  co_await write_within(connection, callback_bad_request, limits.reject_write);
  close_quietly(connection);
  co_return std::nullopt;
}

std::string callback_page_reply(std::string_view outcome_text) {
  const std::string page = login_callback_page(outcome_text);
  std::string reply =
      "HTTP/1.1 200 OK\r\n"
      "Content-Type: text/html; charset=utf-8\r\n"
      "Cache-Control: no-store\r\n"
      "X-Content-Type-Options: nosniff\r\n"
      "Referrer-Policy: no-referrer\r\n"
      "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'; "
      "base-uri 'none'; form-action 'none'\r\n"
      "Content-Length: " +
      std::to_string(page.size()) +
      "\r\n"
      "Connection: close\r\n\r\n";
  reply += page;
  return reply;
}

awaitable<void> send_callback_page(net::TcpSocket connection, std::string outcome_text, CallbackLimits limits) {
  const std::string reply = callback_page_reply(outcome_text);
  if (co_await write_within(connection, reply, limits.page_write)) {
    boost::system::error_code ignored;
    connection.shutdown(ip::tcp::socket::shutdown_send, ignored);
  }
  close_quietly(connection);
}

awaitable<Result<ReceivedCallback>> wait_for_login_callback(std::chrono::nanoseconds timeout,
                                                            CallbackListener& listener, std::string expected_state,
                                                            std::uint16_t port, bool binding, CallbackLimits limits) {
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  auto state = std::make_shared<WaitState>(co_await boost::asio::this_coro::executor);

  // Our own cancellation must not stop the clean-up below: it is checked by
  // hand, and thrown once every task has ended.
  auto cancellation = co_await boost::asio::this_coro::cancellation_state;
  const bool throw_if_cancelled = co_await boost::asio::this_coro::throw_if_cancelled();
  co_await boost::asio::this_coro::throw_if_cancelled(false);

  std::optional<Result<ReceivedCallback>> outcome;
  bool cancelled = false;
  while (!outcome) {
    if (cancellation.cancelled() != boost::asio::cancellation_type::none) {
      cancelled = true;
      break;
    }
    if (!state->accepting && !state->accepted && state->handlers.size() + state->trusted.size() < limits.max_handlers) {
      start_accept(state, listener.acceptor);
    }
    // The fixed order: deadline, a finished handler, a new connection.
    if (Clock::now() >= deadline) {
      outcome.emplace(timed_out(binding));
      break;
    }
    auto finished = std::find_if(state->handlers.begin(), state->handlers.end(),
                                 [](const WaitState::Handler& handler) { return handler.finished; });
    if (finished != state->handlers.end()) {
      std::optional<ReceivedCallback> result = std::move(finished->result);
      state->handlers.erase(finished);
      if (result) outcome.emplace(std::move(*result));
      continue;
    }
    if (!state->trusted.empty() && state->handlers.size() < limits.max_handlers) {
      net::TcpSocket socket = std::move(state->trusted.front());
      state->trusted.pop_front();
      start_handler(state, std::move(socket), expected_state, port, binding, limits);
      continue;
    }
    if (state->accepted) {
      state->accepted = false;
      if (state->accept_error) {
        outcome.emplace(fail(ErrorKind::Io, texts::callback_accept_failed, state->accept_error.message()));
        break;
      }
      std::vector<net::TcpSocket> burst;
      burst.push_back(std::move(*state->accepted_socket));
      state->accepted_socket.reset();
      accept_queued(listener.acceptor, burst, std::max<std::size_t>(limits.accept_burst, 1));
      admit_burst(burst, state->trusted, limits);
      continue;
    }
    state->wake.expires_at(deadline);
    co_await state->wake.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  }

  // However it ended: stop the accept and every handler, and wait for them.
  state->stopping = true;
  state->accept_cancel.emit(boost::asio::cancellation_type::terminal);
  for (auto& handler : state->handlers) {
    if (!handler.finished) handler.cancel.emit(boost::asio::cancellation_type::terminal);
  }
  while (state->running > 0) {
    state->wake.expires_at(Clock::time_point::max());
    co_await state->wake.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  }
  state->handlers.clear();
  state->trusted.clear();
  state->accepted_socket.reset();

  co_await boost::asio::this_coro::throw_if_cancelled(throw_if_cancelled);
  if (cancelled) throw boost::system::system_error(boost::asio::error::operation_aborted);
  co_return std::move(*outcome);
}

}  // namespace kelvra::app::account
