#include "base/unicode_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "testing/joining_oracle.h"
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

// Names as their owners write them, in the scripts that write them with
// invisible characters and in some that do not: the selectors, joiners and
// tags stay, whole and at every cut.
TEST(UnicodeText, RealNamesStayAsWritten) {
  const char* names[] = {
      "Anna \u2764\uFE0F",                                     // red heart: emoji selector
      "\u263A\uFE0E smile",                                    // text selector
      "\U0001F468\u200D\U0001F469\u200D\U0001F467",            // family
      "\U0001F9D1\U0001F3FD\u200D\u2695\uFE0F",                // health worker, skin tone
      "\U0001F469\u200D\U0001F4BB Lee",                        // technologist
      "\U0001F3F3\uFE0F\u200D\U0001F308",                      // rainbow flag
      "\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468",          // couple with heart
      "\U0001F1E9\U0001F1EA \U0001F1EF\U0001F1F5",             // region flags
      "1\uFE0F\u20E3 #\uFE0F\u20E3",                           // keycaps
      "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F",  // Scotland
      "\U0001F3F4\U000E0075\U000E0073\U000E0063\U000E0061\U000E007F",            // a four-tag subdivision
      "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",      // Persian, ZWNJ
      "\u0646\u0648\u200C\u0634\u06CC\u0646",                  // Urdu, ZWNJ
      "\u0915\u094D\u200D\u0937 \u0915\u094D\u200C\u0937",     // Hindi half form and explicit virama
      "\u0DC1\u0DCA\u200D\u0DBB\u0DD3",                        // Sinhala "Sri", ZWJ
      "\u845B\U000E0100",                                      // ideographic variation
      "\u2229\uFE00",                                          // standardized variant
      // Traditional Mongolian with free variation selectors (FVS1..FVS3).
      "\u182E\u1823\u1829\u182D\u180B\u1823\u182F",
      "\u1828\u180C\u1820\u1834\u1822\u1828 \u1832\u1820\u180B\u1837\u1820",
      "\u182C\u180D\u1823\u1837\u1873\u180D",
      // And with the vowel separator before a final A or E: "qar-a",
      // "goo-a", "em-e", the last two in one name.
      "\u182C\u1820\u1837\u180E\u1820",
      "\u182D\u1823\u1823\u180E\u1820",
      "\u1821\u182E\u180E\u1821",
      "\u182D\u1823\u1823\u180E\u1820 \u1821\u182E\u180E\u1821",
      // Malayalam chillu and Bengali khanda ta written consonant, virama,
      // ZWJ: at the word's end, before a space, inside a word.
      "\u0D05\u0D30\u0D4D\u200D\u0D1C\u0D41\u0D28\u0D4D\u200D",
      "\u0D05\u0D30\u0D4D\u200D\u0D1C\u0D41\u0D28\u0D4D\u200D \u0D2E\u0D47\u0D28\u0D4B\u0D28\u0D4D\u200D",
      "(\u0D15\u0D2E\u0D32\u0D4D\u200D)",
      "\u09B6\u09B0\u09A4\u09CD\u200D",
      "\u0989\u09A4\u09CD\u200D\u09AA\u09B2",
      // Scripts with nothing invisible.
      "\u0141ukasz \u017B\u00F3\u0142\u0107", "\u0410\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440",
      "\u0394\u03B7\u03BC\u03AE\u03C4\u03C1\u03B7\u03C2", "\u674E\u5C0F\u9F99", "\uAE40\uBBFC\uC900",
      "\u05D3\u05D5\u05D3", "\u0E44\u0E1E\u0E42\u0E23\u0E08\u0E19\u0E4C", "\u10DC\u10D8\u10DC\u10DD",
      "\u0E95\u0EB2", "\u1780\u17B6\u1793\u17CB", "\u1019\u1031\u102C\u1004\u103A",
      "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", "\u0C30\u0C3E\u0C2E\u0C4D", "\u12A0\u1260\u1260",
  };
  for (const char* name : names) {
    const std::string text(name);
    EXPECT_EQ(visible_text(text), text) << name;
    EXPECT_EQ(quoted_literal(text), "\"" + text + "\"") << name;
    EXPECT_EQ(shown_text(text, 128), text) << name;
    // Every shorter cut shows a beginning of the name, with nothing escaped.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    for (std::size_t cut = 0; cut < static_cast<std::size_t>(characters); ++cut) {
      const std::string shown = shown_text(text, cut);
      ASSERT_TRUE(shown.ends_with("…")) << name << " cut at " << cut;
      EXPECT_TRUE(text.starts_with(shown.substr(0, shown.size() - std::string_view("…").size())))
          << name << " cut at " << cut << ": " << shown;
    }
  }
}

// Each of the Mongolian sequences of the Unicode data stays; the same
// selector after a letter that has no such variant does not.
TEST(UnicodeText, EveryMongolianVariationSequenceStays) {
  std::size_t sequences = 0;
  for (const auto& [letter, selector] : kelvra::testing::read_variation_sequences()) {
    if (selector < 0x180B || selector > 0x180D) continue;
    ++sequences;
    std::string text;
    append_utf8(text, letter);
    append_utf8(text, selector);
    EXPECT_EQ(visible_text(text), text) << std::hex << static_cast<std::uint32_t>(letter);
  }
  EXPECT_EQ(sequences, 60u) << "scripts/setup.sh installs unicode-data";
  EXPECT_EQ(visible_text("\u1821\u180C"), "\u1821\\u{180c}");  // E has a second form only
  EXPECT_EQ(visible_text("\u1820\u180D"), "\u1820\\u{180d}");
  EXPECT_EQ(visible_text("\u1820\u180F"), "\u1820\\u{180f}");  // FVS4: no sequence in the data
}

// What hides or reorders text stays escaped, also beside real names.
TEST(UnicodeText, HostileInvisiblesStayEscaped) {
  struct Row {
    std::string text;
    std::string shown;
  };
  std::string long_run = "a";
  std::string long_run_shown = "a";
  for (int i = 0; i < 1000; ++i) {
    long_run += "\u2060\u200D";
    long_run_shown += "\\u{2060}\\u{200d}";
  }
  const Row rows[] = {
      {"Anna \u202E\u2764\uFE0Fgnp.exe", "Anna \\u{202e}\u2764\uFE0Fgnp.exe"},          // override
      {"\u2066\U0001F468\u200D\U0001F469\u2069", "\\u{2066}\U0001F468\u200D\U0001F469\\u{2069}"},  // isolates
      {"hi\U000E0068\U000E0069\U000E007F", "hi\\u{e0068}\\u{e0069}\\u{e007f}"},         // tags after no flag
      {"\U0001F3F4\U000E0041\U000E0042\U000E0043\U000E007F",                            // capital tags
       "\U0001F3F4\\u{e0041}\\u{e0042}\\u{e0043}\\u{e007f}"},
      {"\U0001F3F4\U000E0067\U000E0062\U000E0073", "\U0001F3F4\\u{e0067}\\u{e0062}\\u{e0073}"},  // no cancel tag
      {"\U0001F3F4\U000E0067\U000E0062\U000E007F", "\U0001F3F4\\u{e0067}\\u{e0062}\\u{e007f}"},  // too short
      {"\U0001F3F4\U000E0061\U000E0061\U000E0061\U000E0061\U000E0061\U000E0061\U000E0061\U000E0061\U000E007F",
       "\U0001F3F4\\u{e0061}\\u{e0061}\\u{e0061}\\u{e0061}\\u{e0061}\\u{e0061}\\u{e0061}\\u{e0061}\\u{e007f}"},
      {"\u200D\U0001F469", "\\u{200d}\U0001F469"},                                       // joiner first
      {"\U0001F469\u200D", "\U0001F469\\u{200d}"},                                       // joiner last
      {"\U0001F469\u200D \U0001F469", "\U0001F469\\u{200d} \U0001F469"},                 // beside a space
      {"\U0001F469\u200D\u200D\U0001F469", "\U0001F469\\u{200d}\\u{200d}\U0001F469"},   // a run
      {"Ad\u200Dmin", "Ad\\u{200d}min"},                                                 // between Latin letters
      {"a\u200C\u0645", "a\\u{200c}\u0645"},                                             // across scripts
      {"\u0645\u200C\u0915", "\u0645\\u{200c}\u0915"},
      {"\u061C\u200C\u0645", "\\u{61c}\\u{200c}\u0645"},                                 // beside a letter mark
      {"\u0645 \u200C\u0645", "\u0645 \\u{200c}\u0645"},
      {"a\uFE0F", "a\\u{fe0f}"},                                                         // nothing to select
      {"\uFE0F\u2764", "\\u{fe0f}\u2764"},
      {"\u2764\uFE0F\uFE0F", "\u2764\uFE0F\\u{fe0f}"},                                   // a second selector
      {"\u2764\u200B\uFE0F", "\u2764\\u{200b}\\u{fe0f}"},
      {"\U0001F600\uFE0F\u200D\U0001F469", "\U0001F600\\u{fe0f}\\u{200d}\U0001F469"},   // after an unkept selector
      {"x\U000E0100", "x\\u{e0100}"},
      {"\xff\u200D\U0001F469", "\\x{ff}\\u{200d}\U0001F469"},
      {"a\u180B", "a\\u{180b}"},                                                       // FVS after no letter
      {"\u180B\u1820", "\\u{180b}\u1820"},
      {"\u1820\u180B\u180B", "\u1820\u180B\\u{180b}"},
      {"\u1820\u200B\u180B", "\u1820\\u{200b}\\u{180b}"},
      // The vowel separator anywhere but between a letter and a final A or E.
      {"\u180E\u1820", "\\u{180e}\u1820"},                                        // first
      {"\u182C\u1820\u180E", "\u182C\u1820\\u{180e}"},                          // last
      {"a\u180Ea", "a\\u{180e}a"},                                                 // between Latin letters
      {"\u0645\u180E\u1820", "\u0645\\u{180e}\u1820"},                           // after another script
      {"\u182C\u180E\u1822", "\u182C\\u{180e}\u1822"},                           // before I
      {"\u182C\u180E \u1820", "\u182C\\u{180e} \u1820"},                         // before a space
      {"\u182C\u180E\u180E\u1820", "\u182C\\u{180e}\\u{180e}\u1820"},          // a run
      {"\u182C\u180E\u202E\u1820", "\u182C\\u{180e}\\u{202e}\u1820"},          // before an override
      {"\u0D28\u200D", "\u0D28\\u{200d}"},                                              // no virama
      {"\u0D4D\u200D", "\u0D4D\\u{200d}"},                                              // a virama alone
      {"\u0D28\u09CD\u200D", "\u0D28\u09CD\\u{200d}"},                                 // another script's
      {"\u0D28\u0D4D\u200D\u202E", "\u0D28\u0D4D\\u{200d}\\u{202e}"},                 // before an override
      {"\u0D28\u0D4D\u200D\u200D", "\u0D28\u0D4D\\u{200d}\\u{200d}"},
      {"\u0D28\u0D4D\u200C", "\u0D28\u0D4D\\u{200c}"},                                 // ZWNJ at the end
      {"\u0915\u094D\u200D", "\u0915\u094D\\u{200d}"},                                 // Devanagari at the end
      {long_run, long_run_shown},
  };
  for (const Row& row : rows) EXPECT_EQ(visible_text(row.text), row.shown) << row.text;
  // A long run of tags costs no more per character than any other text.
  std::string tags = "\U0001F3F4";
  for (int i = 0; i < 100'000; ++i) tags += "\U000E0061";
  EXPECT_EQ(visible_text(tags).size(), 4 + 100'000 * std::string("\\u{e0061}").size());
}

// Against the Unicode data, read independently of the escaper's tables:
// every default-ignorable code point, in each context where some of them
// join real text, stays raw only where the data says it joins.
TEST(UnicodeText, WhatStaysRawJoinsByTheUnicodeData) {
  const kelvra::testing::JoiningOracle oracle;
  ASSERT_TRUE(oracle.loaded()) << "scripts/setup.sh installs unicode-data";
  // The oracle itself tells joined text from hidden text.
  EXPECT_TRUE(oracle.shows_plainly("\U0001F468\u200D\U0001F469 \u2764\uFE0F \u0645\u200C\u062E"));
  EXPECT_FALSE(oracle.shows_plainly("a\u200Db"));
  EXPECT_FALSE(oracle.shows_plainly("a\u202Eb"));
  EXPECT_FALSE(oracle.shows_plainly("\U0001F3F4\U000E0041\U000E007F"));
  EXPECT_TRUE(oracle.shows_plainly("\u0D05\u0D30\u0D4D\u200D\u0D1C\u0D41\u0D28\u0D4D\u200D \u1820\u180C"));
  EXPECT_FALSE(oracle.shows_plainly("\u1821\u180C"));
  EXPECT_TRUE(oracle.shows_plainly("\u182C\u1820\u1837\u180E\u1820"));
  EXPECT_FALSE(oracle.shows_plainly("\u182C\u180E\u1822"));
  EXPECT_FALSE(oracle.shows_plainly("\u0915\u094D\u200D"));
  EXPECT_FALSE(oracle.shows_plainly("\u0D28\u0D4D\u200D\u202E"));
  const auto ranges = kelvra::testing::read_unicode_property("Default_Ignorable_Code_Point");
  ASSERT_FALSE(ranges.empty());
  const std::pair<const char*, const char*> contexts[] = {
      {"\U0001F469", "\U0001F469"},               // between emoji
      {"\U0001F469\U0001F3FD", "\u2695"},         // after a skin tone
      {"\u2764\uFE0F", "\U0001F525"},            // after an emoji selector
      {"\u0645", "\u062E"},                       // Arabic letters
      {"\u0915\u094D", "\u0937"},                 // Devanagari
      {"#", "\u20E3"},                            // a keycap's base
      {"\u845B", ""},                             // an ideograph
      {"\u2229", ""},                             // a standardized variant's base
      {"\U0001F3F4\U000E0067\U000E0062", "\U000E0063\U000E007F"},  // inside a flag
      {"\u1828", ""},                             // a Mongolian letter with three variants
      {"\u1821", "\u1820"},                       // one with a single variant, before a final A
      {"\u0D28\u0D4D", ""},                       // a Malayalam dead consonant at the end
      {"\u09A4\u09CD", " x"},                     // a Bengali one before a space
      {"", ""},
  };
  std::size_t kept = 0;
  for (const auto& [first, last] : ranges) {
    for (char32_t c = first; c <= last; ++c) {
      for (const auto& [before, after] : contexts) {
        std::string text = before;
        append_utf8(text, c);
        text += after;
        const std::string shown = visible_text(text);
        if (shown == text) ++kept;
        EXPECT_TRUE(oracle.shows_plainly(shown)) << std::hex << static_cast<std::uint32_t>(c) << " in " << text;
      }
    }
  }
  // Some stay: the 240 ideographic selectors after the ideograph, the 36
  // subdivision tags inside the flag, the joiners of the emoji and of the
  // two scripts, the keycap's and the variant's selectors, the four
  // Mongolian selectors, the vowel separator and the two dead consonants'
  // joiners.
  EXPECT_GE(kept, 297u);
}

TEST(UnicodeText, ShownTextCutsByCharactersBeforeEscaping) {
  EXPECT_EQ(shown_text("abc", 3), "abc");
  EXPECT_EQ(shown_text("字字字字", 2), "字字…");
  // The cut keeps an escape whole: the fourth character is the override.
  EXPECT_EQ(shown_text("Nam\u202egnp.exe", 4), "Nam\\u{202e}…");
  EXPECT_EQ(shown_text("", 0), "");
  EXPECT_EQ(shown_text(std::string(100'000, 'x'), 5), "xxxxx…");
}

// A cut never splits what stays joined: no joiner left last that joined
// what follows, no selector or flag tag cut from its base.
TEST(UnicodeText, ShownTextCutsBesideJoinedSequences) {
  struct Row {
    std::string text;
    std::size_t characters_max;
    std::string shown;
  };
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const Row rows[] = {
      {std::string(126, 'x') + family, 128, std::string(126, 'x') + "\U0001F468…"},  // after a ZWJ
      {std::string(125, 'x') + family, 128, std::string(125, 'x') + "\U0001F468\u200D\U0001F469…"},
      {"a\u2764\uFE0F", 2, "a…"},                                                    // before the selector
      {"a\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468", 3, "a\U0001F469…"},
      {"a\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", 6, "a…"},  // inside a flag
      {"\u0645\u06CC\u200C\u062E", 3, "\u0645\u06CC…"},                              // Persian ZWNJ
      {"\u0915\u094D\u200D\u0937", 3, "\u0915\u094D…"},
      {"\u182C\u1820\u1837\u180E\u1820", 4, "\u182C\u1820\u1837…"},         // vowel separator
      {"\u182D\u180B\u1823", 1, "…"},                                                // Mongolian selector
      {"\u0D05\u0D30\u0D4D\u200D\u0D1C", 4, "\u0D05\u0D30\u0D4D\u200D…"},         // a chillu stays one
      {"a\u200D\u200Db", 2, "a\\u{200d}…"},                                           // a hostile joiner
      {"\U0001F3F4" + std::string(20, 'x'), 1, "\U0001F3F4…"},
  };
  for (const Row& row : rows) EXPECT_EQ(shown_text(row.text, row.characters_max), row.shown) << row.text;
}

}  // namespace
}  // namespace kelvra
