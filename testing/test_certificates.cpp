/*
 * Builds a small PKI in memory with OpenSSL and hands it out as PEM text, as TLS server contexts
 * and as a trust file. Two self-signed CAs sign leaves through the same code, so a leaf of the
 * second CA can carry the same names as the trusted one and differ in its issuer and key. The set
 * is made on first use and kept for the process, so the trust file and the server contexts match
 * whichever is asked for first.
 */
#include "testing/test_certificates.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kelvra::testing {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key new_key() {
  Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  require(key != nullptr, "key generation");
  return key;
}

// The context names both certificates because some values are computed from them: "hash" from the
// subject's public key, "keyid" from the issuer's key identifier. X509_add_ext stores a copy, so
// the extension is still ours to free.
void add_extension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  require(extension != nullptr, "extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// `issuer` null: self-signed.
Certificate make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                             const char* subject_alt_names) {
  // Keeps serials distinct within the process: make_all gives the two CAs 1 and 2, then the leaves
  // 3, 4 and 5.
  static long serial = 1;
  Certificate certificate(X509_new(), &X509_free);
  // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
  // Valid from an hour ago, which tolerates small clock differences, until seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7 * 24 * 3600);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // A self-signed certificate is its own issuer, so its subject name must be filled in before it
  // is copied as the issuer name.
  X509* signer = issuer ? issuer : certificate.get();
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
  // Needs the public key set above. The CAs get this identifier too, since "keyid:always" on a
  // leaf fails when its issuer has none.
  add_extension(certificate.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    add_extension(certificate.get(), signer, NID_authority_key_identifier, "keyid:always");
    add_extension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(certificate.get(), signer, NID_key_usage, "critical,digitalSignature");
    add_extension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
    add_extension(certificate.get(), signer, NID_subject_alt_name, subject_alt_names);
  } else {
    add_extension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signed last, because the signature covers all the fields and extensions set above. X509_sign
  // returns the signature's size, or 0 on failure.
  require(X509_sign(certificate.get(), issuer ? issuer_key : key, EVP_sha256()) > 0, "signing");
  return certificate;
}

std::string certificate_pem(X509* certificate) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_X509(bio.get(), certificate);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  // The data pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
  // freed.
  return std::string(data, static_cast<std::size_t>(length));
}

std::string key_pem(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  // No cipher is given, so the key is written unencrypted and a server context can load it without
  // a password.
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

// Only the PEM text leaves this function; the OpenSSL key and certificate are freed on return.
CertificateAndKey leaf(X509* ca, EVP_PKEY* ca_key, const char* common_name, const char* names) {
  Key key = new_key();
  Certificate certificate = make_certificate(key.get(), common_name, ca, ca_key, names);
  return {certificate_pem(certificate.get()), key_pem(key.get())};
}

TestCertificates make_all() {
  constexpr const char* local_names = "DNS:localhost,DNS:provider.test,IP:127.0.0.1,IP:::1";
  Key ca_key = new_key();
  Certificate ca = make_certificate(ca_key.get(), "Kelvra Test CA", nullptr, nullptr, nullptr);
  Key stranger_key = new_key();
  Certificate stranger = make_certificate(stranger_key.get(), "Unknown Test CA", nullptr, nullptr, nullptr);

  TestCertificates result;
  result.ca_pem = certificate_pem(ca.get());
  result.server = leaf(ca.get(), ca_key.get(), "localhost", local_names);
  result.other_host = leaf(ca.get(), ca_key.get(), "other.test", "DNS:other.test");
  result.unknown_ca = leaf(stranger.get(), stranger_key.get(), "localhost", local_names);
  return result;
}

}  // namespace

const TestCertificates& test_certificates() {
  // Initialised once even when threads race for it. If make_all throws, nothing is kept and the
  // next call tries again.
  static const TestCertificates certificates = make_all();
  return certificates;
}

void trust_test_ca() {
  // Removed when the process ends.
  struct CaFile {
    std::string path;
    ~CaFile() { unlink(path.c_str()); }
  };
  // The static makes later calls do nothing. The returned object is built in place, so no
  // temporary's destructor unlinks the file early.
  static const CaFile file = [] {
    const char* temp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkstemp then replaces the X's in this string with the name
    // it created.
    std::string path = std::string(temp && *temp ? temp : "/tmp") + "/kelvra-test-ca-XXXXXX";
    const int fd = mkstemp(path.data());
    require(fd >= 0, "CA file");
    close(fd);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // SSL_CERT_FILE names it.
    std::ofstream(path, std::ios::binary) << test_certificates().ca_pem;
    setenv("SSL_CERT_FILE", path.c_str(), 1);
    return CaFile{path};
  }();
}

std::shared_ptr<boost::asio::ssl::context> server_tls_context(const CertificateAndKey& certificate) {
  auto context = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
  context->use_certificate_chain(boost::asio::buffer(certificate.certificate_pem));
  context->use_private_key(boost::asio::buffer(certificate.private_key_pem), boost::asio::ssl::context::pem);
  return context;
}

std::shared_ptr<boost::asio::ssl::context> server_tls_context(TestCertificate which) {
  const TestCertificates& all = test_certificates();
  switch (which) {
    case TestCertificate::Server:
      return server_tls_context(all.server);
    case TestCertificate::OtherHost:
      return server_tls_context(all.other_host);
    case TestCertificate::UnknownCa:
      // Leaves the switch for the final return, which gives the function a value on every path
      // without a default case.
      break;
  }
  return server_tls_context(all.unknown_ca);
}

}  // namespace kelvra::testing
