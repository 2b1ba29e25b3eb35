#pragma once

#include <memory>
#include <string_view>

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/system/error_code.hpp>

#include "net/asio_types.h"

namespace kelvra::net {

using TlsStream = boost::beast::ssl_stream<TcpStream>;

// Initialises OpenSSL for the process the first time it is called; later
// calls do nothing. Any thread; never fails.
void ensure_tls_crypto_provider();

// A client context that trusts OpenSSL's default verify paths (the system
// store, or the files named by SSL_CERT_FILE / SSL_CERT_DIR) and verifies the
// peer. Made per connection, so a changed trust store counts from the next
// connect. When no trust anchor can be loaded the handshake fails.
std::shared_ptr<boost::asio::ssl::context> make_tls_client_context();

// Before the client handshake: require a certificate for `host` (a DNS name,
// or an IP address matched against the certificate's IP entries) and send the
// name as SNI (never an address, which SNI does not carry).
boost::system::error_code prepare_tls_client(TlsStream& stream, std::string_view host);

}  // namespace kelvra::net
