#pragma once

#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace kelvra::testing {

struct CertificateAndKey {
  std::string certificate_pem;
  std::string private_key_pem;
};

// A throwaway PKI, made once per process with fresh keys.
struct TestCertificates {
  std::string ca_pem;  // the test CA that trust_test_ca() makes trusted
  // For localhost, provider.test, 127.0.0.1 and ::1, from the test CA.
  CertificateAndKey server;
  // For other.test only, from the test CA.
  CertificateAndKey other_host;
  // For the same names as `server`, from a CA that nobody trusts.
  CertificateAndKey unknown_ca;
};

const TestCertificates& test_certificates();

// A TLS server context that presents `certificate`.
std::shared_ptr<boost::asio::ssl::context> server_tls_context(const CertificateAndKey& certificate);

// Which of the certificates above a TLS test server presents: `server`
// (trusted), `other_host` (trusted, wrong name) or `unknown_ca`.
enum class TestCertificate { Server, OtherHost, UnknownCa };
std::shared_ptr<boost::asio::ssl::context> server_tls_context(TestCertificate which);

// Writes the test CA to a file and points SSL_CERT_FILE at it, so every TLS
// client context made afterwards in this process trusts it (OpenSSL reads the
// variable whenever a context loads its default verify paths). Idempotent.
void trust_test_ca();

}  // namespace kelvra::testing
