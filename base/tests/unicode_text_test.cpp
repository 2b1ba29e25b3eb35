#include "base/unicode_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <memory>

#include "base/unicode.h"
#include "testing/unicode_data.h"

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

TEST(UnicodeText, QuotedLiteralEscapesWhatCouldChangeHowALineReads) {
  struct Row {
    const char* text;
    const char* quoted;
  };
  const Row rows[] = {
      {"geoip", "\"geoip\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
      {"\x01\x1b[31m\x7f", "\"\\u{1}\\u{1b}[31m\\u{7f}\""},
      {"\u0085next\u009b2J", "\"\\u{85}next\\u{9b}2J\""},                 // C1 controls
      {"ok\u202egnp.exe", "\"ok\\u{202e}gnp.exe\""},                          // right-to-left override
      {"\u202a\u202b\u202c\u202d", "\"\\u{202a}\\u{202b}\\u{202c}\\u{202d}\""},
      {"\u2066\u2067\u2068\u2069", "\"\\u{2066}\\u{2067}\\u{2068}\\u{2069}\""},  // isolates
      {"\u200e\u200f\u061c", "\"\\u{200e}\\u{200f}\\u{61c}\""},          // direction marks
      {"a\u2028b\u2029\ufeff", "\"a\\u{2028}b\\u{2029}\\u{feff}\""},
      {"a\u200bb\u2060c\u00add\u200d", "\"a\\u{200b}b\\u{2060}c\\u{ad}d\\u{200d}\""},  // zero width, soft hyphen
      {"\u0600\u06dd\u180e\u2064\u206f\ufff9", "\"\\u{600}\\u{6dd}\\u{180e}\\u{2064}\\u{206f}\\u{fff9}\""},
      {"\U000E0001\U000E0067\U000E007F\U0001D173\U0001343F",  // tags, music and hieroglyph controls
       "\"\\u{e0001}\\u{e0067}\\u{e007f}\\u{1d173}\\u{1343f}\""},
      {"a\u3164b\u115f\u1160\uffa0", "\"a\\u{3164}b\\u{115f}\\u{1160}\\u{ffa0}\""},  // blank letters
      {"e\u034f\ufe0f\U000E0100", "\"e\\u{34f}\\u{fe0f}\\u{e0100}\""},  // invisible marks
      {"\u2065\ufff0\ufff8\U000E0000\U000E0080\U000E0FFF",  // reserved default-ignorables
       "\"\\u{2065}\\u{fff0}\\u{fff8}\\u{e0000}\\u{e0080}\\u{e0fff}\""},
      {"\u5730\u533a \u00e9 \u00ac x\U000E1000", "\"\u5730\u533a \u00e9 \u00ac x\U000E1000\""},  // ordinary text stays
      {"\xff\xe3\x80", "\"\\x{ff}\\x{e3}\\x{80}\""},
  };
  for (const Row& row : rows) EXPECT_EQ(quoted_literal(row.text), row.quoted) << row.text;
}

TEST(UnicodeText, VisibleTextEscapesTheSameButLeavesQuotesAlone) {
  EXPECT_EQ(visible_text("say \"hi\" \\ \u4f60\u597d"), "say \"hi\" \\ \u4f60\u597d");
  using namespace std::string_literals;
  EXPECT_EQ(visible_text("E1: \x1b[2J\u202egnp\u3164\n\0\xff"s),
            "E1: \\u{1b}[2J\\u{202e}gnp\\u{3164}\\n\\u{0}\\x{ff}");
}

// Checked against the Unicode data itself: every code point with the
// property, assigned or reserved, is escaped, and no other is taken for one.
TEST(UnicodeText, EveryDefaultIgnorableCodePointIsEscaped) {
  const auto ranges = kelvra::testing::read_unicode_property("Default_Ignorable_Code_Point");
  ASSERT_FALSE(ranges.empty()) << "no " << kelvra::testing::derived_core_properties_path
                               << "; scripts/setup.sh installs unicode-data";
  std::vector<bool> listed(0x110000, false);
  for (const auto& [first, last] : ranges) {
    for (char32_t c = first; c <= last; ++c) listed[c] = true;
  }
  std::size_t raw = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    EXPECT_EQ(is_default_ignorable(c), listed[c]) << std::hex << static_cast<std::uint32_t>(c);
    if (!listed[c]) continue;
    std::string text = "a";
    append_utf8(text, c);
    if (visible_text(text) != fmt::format("a\\u{{{:x}}}", static_cast<std::uint32_t>(c))) ++raw;
  }
  EXPECT_EQ(raw, 0u);
}

TEST(UnicodeText, ShownTextCutsByCharactersBeforeEscaping) {
  EXPECT_EQ(shown_text("abc", 3), "abc");
  EXPECT_EQ(shown_text("字字字字", 2), "字字…");
  // The cut keeps an escape whole: the fourth character is the override.
  EXPECT_EQ(shown_text("Nam\u202egnp.exe", 4), "Nam\\u{202e}…");
  EXPECT_EQ(shown_text("", 0), "");
  EXPECT_EQ(shown_text(std::string(100'000, 'x'), 5), "xxxxx…");
}

}  // namespace
}  // namespace kelvra
