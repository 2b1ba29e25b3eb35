#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>

namespace kelvra::net {

// Every asynchronous call on these types completes with its error code as a
// value: `auto [ec, n] = co_await socket.async_read_some(buffer);`. Nothing
// throws across a co_await, and every `ec` is looked at.
using DefaultToken = boost::asio::as_tuple_t<boost::asio::use_awaitable_t<>>;
using Executor = DefaultToken::executor_with_default<boost::asio::any_io_executor>;

using TcpSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>;
using TcpAcceptor = boost::asio::basic_socket_acceptor<boost::asio::ip::tcp, Executor>;
using TcpResolver = boost::asio::ip::basic_resolver<boost::asio::ip::tcp, Executor>;
using SteadyTimer = boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                                      boost::asio::wait_traits<std::chrono::steady_clock>,
                                                      Executor>;
// A TCP connection with Beast's per-operation expiry.
using TcpStream = boost::beast::basic_stream<boost::asio::ip::tcp, Executor>;

}  // namespace kelvra::net
