/*
 * Runs redact_secrets over a table of texts and compares the whole output, so that the text around
 * a secret is checked as closely as the secret's replacement.
 */
#include "base/redact.h"

#include <gtest/gtest.h>

namespace kelvra {
namespace {

TEST(RedactSecrets, ReplacesEveryValueAndKeepsWhatEndsIt) {
  struct Row {
    const char* name;
    const char* text;
    const char* expected;
  };
  // A value runs from its prefix to the first character that ends it, and that character stays: in
  // key=abc&alt=sse the ampersand ends abc. In key=akey=b c only the space ends the value, so the
  // inner key= goes with it and one marker is left. A prefix with nothing after it still gets a
  // marker.
  const Row rows[] = {
      {"bearer line", "GET /\nAuthorization: Bearer sk-123\nHost: x",
       "GET /\nAuthorization: Bearer <redacted>\nHost: x"},
      {"query ampersand", "wss://h/v?key=abc&alt=sse", "wss://h/v?key=<redacted>&alt=sse"},
      {"json quotes", R"({"x-api-key: ":"", "h":"X-Api-Key: s3cr3t"})",
       R"({"x-api-key: <redacted>":"", "h":"X-Api-Key: <redacted>"})"},
      {"lower-case bearer is no prefix", "Authorization: bearer tok", "Authorization: bearer tok"},
      {"second prefix", "authorization: Bearer tok rest", "authorization: Bearer <redacted> rest"},
      {"key= inside a word", "api_key=1 monkey=2", "api_key=<redacted> monkey=<redacted>"},
      {"two prefixes", "key=a 'x-api-key: b'", "key=<redacted> 'x-api-key: <redacted>'"},
      {"prefix at the end", "trailing key=", "trailing key=<redacted>"},
      {"apostrophe ends", "key=abc'd", "key=<redacted>'d"},
      {"non-ASCII white space ends", "key=abc\u3000next", "key=<redacted>\u3000next"},
      {"prefix inside a value goes with it", "key=akey=b c", "key=<redacted> c"},
      {"multi-byte value", "key=密钥 ok", "key=<redacted> ok"},
      {"nothing to hide", "plain text", "plain text"},
      {"empty", "", ""},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the name tells which row it was.
  for (const auto& row : rows) EXPECT_EQ(redact_secrets(row.text), row.expected) << row.name;
}

}  // namespace
}  // namespace kelvra
