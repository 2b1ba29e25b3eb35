#pragma once

// The loopback HTTP/1.1 listener that receives the browser at the end of a
// Google sign-in or linking: one per attempt, on 127.0.0.1 with a port the
// system picks. Every unusable request gets a fixed 400 and the wait goes
// on; the first usable callback comes back with its connection still
// open, so the flow can finish its work before answering with a page.
// Everything runs on the calling coroutine's executor (one thread).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

#include <boost/asio/awaitable.hpp>

#include "app/account/signin/callback_request.h"
#include "app/account/signin/login_callback.h"
#include "base/result.h"
#include "net/asio_types.h"

namespace kelvra::app::account {

// The owners of a burst of accepted connections, one per socket in order
// (platform::local_peer_users).
using PeerUsers = std::function<std::vector<std::optional<uid_t>>(std::span<const int> sockets)>;

// The fixed limits of the server; tests shorten the times.
struct CallbackLimits {
  std::size_t max_handlers = 8;                       // connections read at once
  std::chrono::milliseconds read = std::chrono::seconds(10);  // the whole request
  std::chrono::milliseconds reject_write = std::chrono::seconds(1);
  std::chrono::milliseconds page_write = std::chrono::seconds(2);
  // Connections taken from the listener's queue together and checked with
  // one lookup of their owners.
  std::size_t accept_burst = 64;
  // Empty: platform::local_peer_users. Tests force the text tables here.
  PeerUsers peer_users;
};

inline constexpr std::size_t callback_read_size = 512;

struct CallbackListener {
  net::TcpAcceptor acceptor;
  std::uint16_t port = 0;
  std::string loopback_uri;  // "http://127.0.0.1:<port>/kelvra/callback"
};

// A usable callback and the connection it came on, nothing written to it
// yet. Answer it with send_callback_page or drop it (closed, no reply).
struct ReceivedCallback {
  net::TcpSocket connection;
  CallbackOutcome outcome;  // never Invalid
};

// Binds 127.0.0.1 port 0. A failure carries the system's error text.
boost::asio::awaitable<Result<CallbackListener>> open_callback_listener();

// Accepts and reads connections until one brings a usable callback, the
// deadline (now + `timeout`) passes ("登录超时，请返回 App 重新开始 Google 登录",
// or "绑定超时，请返回 App 重试" with `binding`), or accepting fails
// ("无法接收本机登录回调"). Connections from outside loopback, or from a
// socket of another user of this machine, are closed unanswered before
// anything is read. Connections are taken in bursts: each accept also takes
// those already queued, up to limits.accept_burst, and their owners are
// looked up together after all were accepted (where the system keeps socket
// diagnostics from us, one read of its connection table per burst, so a
// flood of another user's connections cannot make the check quadratic).
// Those of our user wait, unread, for a free handler. When several things
// are ready at once, the deadline wins, then a finished handler, then a
// waiting or new connection. However it ends, the
// handlers still reading are cancelled (their connections closed without
// a reply) and awaited. The listener stays open.
boost::asio::awaitable<Result<ReceivedCallback>> wait_for_login_callback(std::chrono::nanoseconds timeout,
                                                                         CallbackListener& listener,
                                                                         std::string expected_state,
                                                                         std::uint16_t port, bool binding,
                                                                         CallbackLimits limits = {});

// One connection: its request read within limits.read, parsed, and either
// handed back or answered with the 400 and closed.
boost::asio::awaitable<std::optional<ReceivedCallback>> handle_callback_connection(
    net::TcpSocket connection, std::string expected_state, std::uint16_t port, bool binding, CallbackLimits limits);

// The request line of one request read in pieces of 512 bytes: at most
// 16,384 bytes up to the empty line, nothing after it, a request line of
// at most 4,096 bytes, UTF-8 throughout, no Transfer-Encoding and no
// Content-Length other than 0. Nothing for anything else, a read failure
// or the end of the stream.
boost::asio::awaitable<std::optional<std::string>> read_callback_request(net::TcpSocket& connection);

// Answers with the page for `outcome_text` (status 200), shuts the sending
// side down and closes, allowing limits.page_write for all of it; failures
// are ignored.
boost::asio::awaitable<void> send_callback_page(net::TcpSocket connection, std::string outcome_text,
                                                CallbackLimits limits = {});

// The exact 400 reply.
inline constexpr std::string_view callback_bad_request =
    "HTTP/1.1 400 Bad Request\r\nCache-Control: no-store\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The page reply's bytes for `outcome_text`.
std::string callback_page_reply(std::string_view outcome_text);

}  // namespace kelvra::app::account
