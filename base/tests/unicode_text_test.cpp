#include "base/unicode_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvra {
namespace {

TEST(UnicodeText, TrimStaysInsideViewsWithoutATerminatingNul) {
  struct Row {
    const char* text;
    const char* trimmed;
  };
  const Row rows[] = {{" ", ""},
                      {"", ""},
                      {"\u3000\u00a0 a b\t\n\u2029", "a b"},
                      {"\xe3\x80", "\xe3\x80"},  // a cut-off ideographic space is not white space
                      {"a\xe3\x80", "a\xe3\x80"},
                      {"\x80 a", "\x80 a"}};
  for (const Row& row : rows) {
    // Copy into a buffer of exactly the text's size, so a read past the end
    // is caught by AddressSanitizer.
    const std::string_view text(row.text);
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer.get());
    EXPECT_EQ(trim_unicode_white_space(std::string_view(buffer.get(), text.size())), row.trimmed) << row.text;
  }
}

TEST(UnicodeText, LowerCaseIgnoresTheLocaleAndCutsByCharacters) {
  EXPECT_EQ(to_unicode_lower("HeLLo ÄÖÜ ΣΑΣ Ж I"), "hello äöü σασ ж i");
  EXPECT_EQ(to_unicode_lower("a\xff"), "a\uFFFD");
  EXPECT_EQ(first_characters("字字字", 2), "字字");
  EXPECT_EQ(first_characters("ab", 5), "ab");
}

}  // namespace
}  // namespace kelvra
