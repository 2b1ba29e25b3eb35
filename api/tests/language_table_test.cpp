/*
 * Pins the language table, the lists each service draws from it, and the text form of language
 * pairs. Codes are the link between them: the lists may name only codes in the table, and a parsed
 * pair holds views into the table. Later tests build their pairs by parsing text, so a parser
 * failure shows up in them too. The counts and end rows are fixed on purpose, so adding or moving
 * a language means changing them here.
 */
#include "api/language_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelvra::api {
namespace {

constexpr ProviderKind doubao = ProviderKind::DoubaoAst;
constexpr ProviderKind gemini = ProviderKind::GeminiLiveTranslate;
constexpr ProviderKind openai = ProviderKind::OpenAiTranslate;
constexpr ProviderKind qwen = ProviderKind::QwenLiveTranslate;

TEST(LanguageTable, HoldsEightyNineDistinctCodesAndTheServiceListsNameOnlyThem) {
  const auto table = language_table();
  ASSERT_EQ(table.size(), 89u);
  EXPECT_EQ(table.front().code, "en");
  EXPECT_EQ(table[78].code, "zu");
  EXPECT_EQ(table.back().code, "sh-CN");
  std::set<std::string_view> codes;
  for (const LanguageInfo& info : table) {
    // insert() reports false for a code already in the set, so a duplicate row fails here and is
    // named.
    EXPECT_TRUE(codes.insert(info.code).second) << info.code;
    EXPECT_FALSE(info.native_name.empty() || info.chinese_name.empty() || info.english_name.empty()) << info.code;
  }
  for (ProviderKind service : {doubao, gemini, openai, qwen}) {
    for (std::string_view code : source_languages(service)) EXPECT_TRUE(codes.contains(code)) << code;
    for (std::string_view code : target_languages(service)) EXPECT_TRUE(codes.contains(code)) << code;
  }
  EXPECT_EQ(source_languages(gemini).size(), 79u);
  EXPECT_EQ(source_languages(openai).size(), 13u);
  EXPECT_EQ(source_languages(qwen).size(), 60u);
  ASSERT_EQ(target_languages(qwen).size(), 29u);
  // Row 28 of the 29 target languages; an appended language would move the end.
  EXPECT_EQ(target_languages(qwen).back(), "fa");
  EXPECT_EQ(source_languages(doubao).size(), 2u);
}

TEST(ServicePickerRow, NamesItsServiceAndAnyOtherRowIsDoubao) {
  for (ProviderKind service : {doubao, gemini, openai, qwen}) {
    EXPECT_EQ(service_kind_from_index(service_index_of(service)), service);
  }
  EXPECT_EQ(service_index_of(qwen), 3);
  // Rows just outside 0 to 3 on both sides, and one further off, fall back instead of failing.
  for (int index : {-1, 4, 7}) EXPECT_EQ(service_kind_from_index(index), doubao) << index;
}

TEST(LanguageTable, NamesAndScriptAnswers) {
  EXPECT_EQ(language_display_name("ja", true), "Japanese");
  EXPECT_EQ(language_display_name("ja", false), "日语");
  EXPECT_EQ(language_display_name("zh-Hans", false), "中文（简体）");
  // A code the table lacks is shown as it is.
  EXPECT_EQ(language_display_name("xx", true), "xx");
  EXPECT_EQ(find_language("nb")->native_name, "norsk bokmål");
  // Lookup is case-sensitive, and a miss gives a null pointer, so callers must test the result
  // before using it.
  EXPECT_EQ(find_language("EN"), nullptr);
  // Unknown and empty codes count as languages with spaces between words.
  for (std::string_view code : {"en", "ko", "xx", ""}) EXPECT_TRUE(language_uses_word_spaces(code)) << code;
  for (std::string_view code : {"yue-CN", "zh", "ja", "th", "my"}) EXPECT_FALSE(language_uses_word_spaces(code)) << code;
  // The same user code goes out differently per service: Gemini gets "zh-Hans" for "zh", Qwen gets
  // "zh" unchanged.
  EXPECT_EQ(provider_language_code(gemini, "zh"), "zh-Hans");
  EXPECT_EQ(provider_language_code(gemini, "pt"), "pt-BR");
  EXPECT_EQ(provider_language_code(qwen, "zh"), "zh");
}

TEST(LanguagePairText, ParsesAndFormatsAsTheRulesSay) {
  struct Row {
    std::string_view text;
    std::optional<std::string_view> formatted;  // nothing: the text does not parse
  };
  // The hyphen form exists for zh and en alone, and not inside a split pair, so "fr-de" and
  // "zh-en|en->zh" fail. An arrow between zh and en is accepted but written back with a hyphen. A
  // single pair needs two different languages, yet each half of a split pair may repeat one, as in
  // "ja->ja|en->en". Blanks are not trimmed and case matters.
  const Row rows[] = {
      {"zh-en", "zh-en"},
      {"en-zh", "en-zh"},
      {"zh->en", "zh-en"},
      {"en->zh", "en-zh"},
      {"fr->de", "fr->de"},
      {"fr->fr", std::nullopt},
      {"fr->xx", std::nullopt},
      {"fr-de", std::nullopt},
      {" fr->de", std::nullopt},
      {"FR->de", std::nullopt},
      {"->de", std::nullopt},
      {"", std::nullopt},
      {"ja->en|en->ja", "ja->en|en->ja"},
      {"ja->ja|en->en", "ja->ja|en->en"},
      {"ja->en|en", std::nullopt},
      {"ja->en|en->ja|x", std::nullopt},
      {"zh-en|en->zh", std::nullopt},
  };
  for (const Row& row : rows) {
    const std::optional<LanguagePair> pair = parse_language_pair(row.text);
    // Stops the test on a disagreement, so the row's optional is known to hold a text when it is
    // read below.
    ASSERT_EQ(pair.has_value(), row.formatted.has_value()) << row.text;
    if (pair) {
      EXPECT_EQ(format_language_pair(*pair), *row.formatted) << row.text;
    }
  }
  EXPECT_EQ(parse_language_pair("zh->en")->kind, LanguagePair::Kind::ZhEn);
  EXPECT_EQ(parse_language_pair("en->zh")->kind, LanguagePair::Kind::EnZh);
}

TEST(LanguagePairText, PairsViewTheTableNotTheCallersText) {
  std::string text = "fr->de";
  const LanguagePair pair = *parse_language_pair(text);
  // Overwrites the characters the pair was parsed from; views into them would now read "xx".
  text.assign("xxxxxx");
  EXPECT_EQ(pair.source, "fr");
  EXPECT_EQ(pair.target, "de");
  // Compares addresses, not text: the view must point at the table's own characters.
  EXPECT_EQ(pair.source.data(), find_language("fr")->code.data());
}

TEST(LanguagePairText, ReversesAndNamesBothDirections) {
  const LanguagePair split = *parse_language_pair("ja->en|en->ja");
  // Reversing "ja->en|en->ja" gives "en->ja|ja->en", with both halves turned round.
  EXPECT_EQ(reverse_language_pair(split), *resolve_split_pair("en", "ja", "ja", "en"));
  EXPECT_EQ(reverse_language_pair(*parse_language_pair("fr->de")), *parse_language_pair("de->fr"));
  EXPECT_EQ(reverse_language_pair(LanguagePair::zh_en()), LanguagePair::en_zh());
  EXPECT_EQ(reverse_language_pair(LanguagePair::en_zh()), LanguagePair::zh_en());

  const LanguagePair fr_de = *parse_language_pair("fr->de");
  // A single pair describes speaking; listening runs the other way, so fr->de listens from de to
  // fr.
  EXPECT_EQ(fr_de.speak_source(), "fr");
  EXPECT_EQ(fr_de.listen_from(), "de");
  EXPECT_EQ(fr_de.listen_to(), "fr");
  EXPECT_EQ(LanguagePair::en_zh().speak_source(), "en");
  EXPECT_EQ(LanguagePair::en_zh().listen_to(), "en");
  // With a split pair the listening side comes from the second half and need not mirror the first.
  const LanguagePair odd = *parse_language_pair("ja->ko|de->fr");
  EXPECT_EQ(odd.listen_from(), "de");
  EXPECT_EQ(odd.listen_to(), "fr");
}

TEST(LanguagePairSupport, FollowsEachServicesLists) {
  struct Row {
    ProviderKind service;
    bool relax;
    std::string_view source;
    std::string_view target;
    bool supported;
  };
  // Codes are compared after the service's own mapping, so zh to zh-Hans is refused on Gemini as
  // one language twice. OpenAI does no such mapping, and zh-Hans fails there. The last two rows
  // differ in the flag alone: relaxing does not add a language to Doubao.
  const Row rows[] = {
      {gemini, false, "zh", "en", true},  // zh is read as zh-Hans
      {gemini, false, "zh", "zh-Hans", false},
      {gemini, false, "yue", "en", false},
      {openai, false, "zh-Hans", "en", false},
      {openai, false, "ja", "ko", true},
      {qwen, false, "el", "zh", true},
      {qwen, false, "zh", "el", false},  // el is heard but not spoken
      {doubao, false, "zh", "zh", false},
      {doubao, false, "zh", "en", true},
      {doubao, false, "en", "zh", true},
      {doubao, false, "fr", "en", false},  // not on Doubao's lists at all
      {doubao, true, "fr", "en", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(pair_supported(row.service, row.relax, row.source, row.target), row.supported)
        << service_index_of(row.service) << " " << row.source << "->" << row.target;
  }
  EXPECT_TRUE(pair_supported_both_ways(openai, false, "ja", "ko"));
  // el->zh works, but the way back needs el as a target, which Qwen lacks.
  EXPECT_FALSE(pair_supported_both_ways(qwen, false, "el", "zh"));
  EXPECT_TRUE(language_codes_match(doubao, true, "zh", "en"));
  EXPECT_FALSE(language_codes_match(doubao, false, "en", "en"));
}

TEST(LanguageTable, RegionServiceAddressesByExactNodeId) {
  // Both must be present before they are dereferenced for the comparison below.
  ASSERT_TRUE(region_service_url("sg-1").has_value());
  ASSERT_TRUE(region_service_url("cn-shanghai-1").has_value());
  EXPECT_NE(*region_service_url("sg-1"), *region_service_url("cn-shanghai-1"));
  EXPECT_FALSE(region_service_url("SG-1").has_value());
  EXPECT_FALSE(region_service_url("sg-2").has_value());
}

}  // namespace
}  // namespace kelvra::api
