#pragma once

// The WebSocket and HTTP operations that clients, providers and test peers
// await on a MaybeTlsStream with the default completion token. Each one
// instantiates a deep tree of Beast, Asio and TLS templates that took minutes
// to compile in every file that awaited it; these declarations keep that to
// the one file that instantiates them (net/*_operations.cpp, through the macros below).
//
// The build gives Beast's operations named return types (BOOST_BEAST_ASYNC_RESULT1
// and 2 in CMakeLists.txt): with deduced ones every caller instantiates the
// operation's body to learn its type, and an extern declaration saves nothing.
//
// Nothing breaks when a call's types differ from these: that call is compiled
// in its own file, as before.

#include <cstddef>
#include <memory>

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "net/maybe_tls_stream.h"

namespace kelvra::net::operations {

using ErrorResult = boost::asio::async_result<DefaultToken, void(boost::system::error_code)>::return_type;
using SizeResult = boost::asio::async_result<DefaultToken, void(boost::system::error_code, std::size_t)>::return_type;
using Stream = MaybeTlsStream;
using WebSocket = boost::beast::websocket::stream<Stream>;
using Buffer = boost::beast::flat_buffer;
using StringRequest = boost::beast::http::request<boost::beast::http::string_body>;
using StringResponse = boost::beast::http::response<boost::beast::http::string_body>;
using RequestParser = boost::beast::http::basic_parser<true>;
using ResponseParser = boost::beast::http::basic_parser<false>;

}  // namespace kelvra::net::operations

// The opening and closing handshakes (net/websocket_handshake_operations.cpp).
#define KELVRA_WEBSOCKET_HANDSHAKE_OPERATIONS(prefix) \
  prefix template kelvra::net::operations::ErrorResult \
  kelvra::net::operations::WebSocket::async_handshake<kelvra::net::DefaultToken>( \
      response_type&, boost::beast::string_view, boost::beast::string_view, kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::ErrorResult \
  kelvra::net::operations::WebSocket::async_accept<boost::beast::http::string_body, std::allocator<char>, \
                                                   kelvra::net::DefaultToken>( \
      const kelvra::net::operations::StringRequest&, kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::ErrorResult \
  kelvra::net::operations::WebSocket::async_close<kelvra::net::DefaultToken>( \
      const boost::beast::websocket::close_reason&, kelvra::net::DefaultToken&&);

// Messages (net/websocket_message_operations.cpp).
#define KELVRA_WEBSOCKET_MESSAGE_OPERATIONS(prefix) \
  prefix template kelvra::net::operations::SizeResult \
  kelvra::net::operations::WebSocket::async_read<kelvra::net::operations::Buffer, kelvra::net::DefaultToken>( \
      kelvra::net::operations::Buffer&, kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::SizeResult \
  kelvra::net::operations::WebSocket::async_read_some<kelvra::net::operations::Buffer, kelvra::net::DefaultToken>( \
      kelvra::net::operations::Buffer&, std::size_t, kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::SizeResult \
  kelvra::net::operations::WebSocket::async_write<boost::asio::const_buffer, kelvra::net::DefaultToken>( \
      const boost::asio::const_buffer&, kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::SizeResult \
  kelvra::net::operations::WebSocket::async_write<boost::asio::mutable_buffer, kelvra::net::DefaultToken>( \
      const boost::asio::mutable_buffer&, kelvra::net::DefaultToken&&);

// HTTP/1.1 messages (net/http_operations.cpp).
#define KELVRA_HTTP_OPERATIONS(prefix) \
  prefix template kelvra::net::operations::SizeResult \
  boost::beast::http::async_read<kelvra::net::operations::Stream, kelvra::net::operations::Buffer, true, \
                                 kelvra::net::DefaultToken>( \
      kelvra::net::operations::Stream&, kelvra::net::operations::Buffer&, kelvra::net::operations::RequestParser&, \
      kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::SizeResult \
  boost::beast::http::async_read<kelvra::net::operations::Stream, kelvra::net::operations::Buffer, false, \
                                 kelvra::net::DefaultToken>( \
      kelvra::net::operations::Stream&, kelvra::net::operations::Buffer&, kelvra::net::operations::ResponseParser&, \
      kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::SizeResult \
  boost::beast::http::async_read_header<kelvra::net::operations::Stream, kelvra::net::operations::Buffer, false, \
                                        kelvra::net::DefaultToken>( \
      kelvra::net::operations::Stream&, kelvra::net::operations::Buffer&, kelvra::net::operations::ResponseParser&, \
      kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::SizeResult \
  boost::beast::http::async_read<kelvra::net::operations::Stream, kelvra::net::operations::Buffer, true, \
                                 boost::beast::http::string_body, std::allocator<char>, kelvra::net::DefaultToken>( \
      kelvra::net::operations::Stream&, kelvra::net::operations::Buffer&, kelvra::net::operations::StringRequest&, \
      kelvra::net::DefaultToken&&); \
  prefix template kelvra::net::operations::SizeResult \
  boost::beast::http::async_write<kelvra::net::operations::Stream, true, boost::beast::http::string_body, \
                                  boost::beast::http::fields, kelvra::net::DefaultToken>( \
      kelvra::net::operations::Stream&, const kelvra::net::operations::StringRequest&, kelvra::net::DefaultToken&&, \
      void*); \
  prefix template kelvra::net::operations::SizeResult \
  boost::beast::http::async_write<kelvra::net::operations::Stream, false, boost::beast::http::string_body, \
                                  boost::beast::http::fields, kelvra::net::DefaultToken>( \
      kelvra::net::operations::Stream&, const kelvra::net::operations::StringResponse&, kelvra::net::DefaultToken&&, \
      void*);

KELVRA_WEBSOCKET_HANDSHAKE_OPERATIONS(extern)
KELVRA_WEBSOCKET_MESSAGE_OPERATIONS(extern)
KELVRA_HTTP_OPERATIONS(extern)
