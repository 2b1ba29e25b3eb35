/*
 * Sets up the client side of TLS: library initialisation, a verifying context, and the
 * per-connection name checks. A stream is built on the context first, then prepare_tls_client
 * binds it to one host before the handshake starts.
 */
#include "net/tls.h"

#include <mutex>
#include <string>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/error.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace kelvra::net {

namespace ssl = boost::asio::ssl;

void ensure_tls_crypto_provider() {
  // Threads that arrive during the first call wait until it has finished.
  static std::once_flag once;
  std::call_once(once, [] { OPENSSL_init_ssl(0, nullptr); });
}

std::shared_ptr<ssl::context> make_tls_client_context() {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  boost::system::error_code ignored;
  // A missing store leaves the context without anchors; the handshake then
  // fails with the TLS layer's own error.
  context->set_default_verify_paths(ignored);
  context->set_verify_mode(ssl::verify_peer, ignored);
  return context;
}

boost::system::error_code prepare_tls_client(TlsStream& stream, std::string_view host) {
  SSL* handle = stream.native_handle();
  const std::string name(host);
  X509_VERIFY_PARAM* param = SSL_get0_param(handle);
  boost::system::error_code ec;
  // Parsing only sorts addresses from names. A bracketed "[::1]" would not parse and would be
  // treated as a name, so callers pass the bare host.
  boost::asio::ip::make_address(name, ec);
  const bool is_address = !ec;
  int accepted = 0;
  if (is_address) {
    accepted = X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str());
  } else {
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    accepted = X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size());
    if (accepted == 1) accepted = SSL_set_tlsext_host_name(handle, name.c_str());
  }
  if (accepted != 1) {
    // An empty error queue gives 0, which as an error code would read as success, hence the
    // substitute.
    const unsigned long code = ::ERR_get_error();
    if (code == 0) return boost::asio::error::invalid_argument;
    return {static_cast<int>(code), boost::asio::error::get_ssl_category()};
  }
  return {};
}

}  // namespace kelvra::net
