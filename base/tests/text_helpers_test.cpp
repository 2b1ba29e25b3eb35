/*
 * Checks the byte and text helpers, mostly with tables of inputs and expected outputs: Base64 both
 * ways, UTF-8 repair, white space and trimming, hex and SHA-256. UUIDs are random, so their test
 * looks at layout and uniqueness instead.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/base64.h"
#include "base/digest.h"
#include "base/tests/exact_buffer.h"
#include "base/unicode.h"
#include "base/uuid.h"

namespace kelvra {
namespace {

TEST(Base64, RoundTripsTheRfcVectors) {
  // Lengths 0 to 6 cover each padding case: one leftover byte gives two pads, two give one, none
  // gives none. For "f", 0x66 splits into 011001 and 10 plus four zero bits, which are 25 and 32,
  // or "Zg".
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(std::string_view(plain)), encoded);
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
  }
}

TEST(Base64, StrictDecodingRefusesNonCanonicalText) {
  // A lenient decoder would read "Zh==" as the same byte as "Zg==", since only the four unused
  // bits differ; refusing it leaves one accepted spelling for each value.
  const char* refused[] = {
      "Zg",        // missing padding
      "Zh==",      // stray bits after the last byte
      "Zm9=",      // stray bits with one pad
      "Zg=a",      // data after padding
      "Z===",      // too much padding
      "Zm9v\n",    // white space
      "Zm-v",      // URL-safe alphabet
      "Zg==Zm9v",  // padding in the middle
      "=Zm9",
  };
  for (const char* text : refused) EXPECT_FALSE(base64_decode(text)) << text;
}

TEST(Unicode, LossyDecodingReplacesEachMaximalInvalidSubpart) {
  EXPECT_EQ(utf8_lossy("plain 中文"), "plain 中文");
  // The literal is split because a hex escape takes every hex digit after it, and "b" is one.
  EXPECT_EQ(utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  // A truncated three-byte sequence is one replacement, not two.
  EXPECT_EQ(utf8_lossy("\xE4\xB8"), "\xEF\xBF\xBD");
  // Surrogates and overlong forms are invalid byte by byte.
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(is_valid_utf8("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
}

TEST(Unicode, WhiteSpaceSet) {
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
                     U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    EXPECT_TRUE(is_unicode_white_space(c)) << static_cast<unsigned>(c);
  }
  // U+200B, U+180E and U+FEFF are invisible but lack the White_Space property, so trimming must
  // keep them.
  for (char32_t c : {U'a', U'\u200B', U'\u180E', U'\uFEFF', U'"'}) {
    EXPECT_FALSE(is_unicode_white_space(c)) << static_cast<unsigned>(c);
  }
}

TEST(Unicode, TrimStaysInsideItsInput) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"", ""},
      {" ", ""},
      {"\u3000", ""},
      {" \t\u00a0\n", ""},
      {" a ", "a"},
      {"\u3000中文\u2029", "中文"},
      {"a\u200b", "a\u200b"},        // a zero-width space is not white space
      {"a\xE3\x80", "a\xE3\x80"},  // an ideographic space cut short stays
      {"\x80 ", "\x80"},
      {"\xE3", "\xE3"},
  };
  for (auto [text, trimmed] : rows) {
    // One byte past a string literal lies its terminating NUL, so an overrun there could go
    // unnoticed; the helper gets a separate buffer instead.
    const testing::ExactBuffer input(text);
    EXPECT_EQ(trim_unicode_white_space(input.view()), trimmed) << text;
  }
  // 0xF0 announces a four-byte sequence, yet only one byte exists. Offset 0 must fail without
  // reading on, and offset 1 is already the end.
  const testing::ExactBuffer lead("\xF0");
  EXPECT_FALSE(decode_utf8_at(lead.view(), 0));
  EXPECT_FALSE(decode_utf8_at(lead.view(), 1));
}

TEST(Digest, HexAndSha256) {
  // The explicit length is needed because the first byte is NUL, which would otherwise end the
  // view at once.
  EXPECT_EQ(lower_hex(std::string_view("\x00\xAB\xff", 3)), "00abff");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Uuid, VersionFourFromTheSystemSource) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    auto uuid = new_uuid_v4();
    auto text = uuid.to_string();
    ASSERT_EQ(text.size(), 36u);
    // Index 14 opens the third group and holds the version; index 19 opens the fourth, where the
    // variant bits 10 allow only 8, 9, a or b.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string_view("89ab").find(text[19]), std::string_view::npos);
    EXPECT_EQ(uuid.to_simple_string().size(), 32u);
    seen.insert(text);
  }
  // The set drops duplicates, so 100 entries mean no UUID repeated.
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace kelvra
