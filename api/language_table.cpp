/*
 * Answers from constant arrays which language codes exist, which service accepts them and how a
 * translation direction is written as text. parse_language_pair cuts the text and hands the codes
 * to the resolvers, which look them up in the table, so a resolved pair views static text;
 * format_language_pair writes the form that parsing reads back. The support checks all rest on
 * pair_supported, which first maps codes to the service's own spelling and then searches that
 * service's lists.
 */
#include "api/language_table.h"

#include "api/service_origins.h"

#include <algorithm>
#include <array>

#include "base/check.h"

namespace kelvra::api {
namespace {

// The order matters: the first 79 rows become Gemini's list, so a row inserted before "zu" would
// push "zu" out of it. "zh" and "pt" lie past that point and reach Gemini only through
// provider_language_code. Adding a row means raising the array size; a size larger than the number
// of rows would leave an empty record at the end, which find_language("") would match.
constexpr std::array<LanguageInfo, 89> table{{
    {"en", "English", "英语", "English"},
    {"zh-Hans", "简体中文", "中文（简体）", "Chinese (Simplified)"},
    {"zh-Hant", "繁體中文", "中文（繁体）", "Chinese (Traditional)"},
    {"af", "Afrikaans", "南非荷兰语", "Afrikaans"},
    {"ak", "Akan", "阿肯语", "Akan"},
    {"sq", "shqip", "阿尔巴尼亚语", "Albanian"},
    {"am", "አማርኛ", "阿姆哈拉语", "Amharic"},
    {"ar", "العربية", "阿拉伯语", "Arabic"},
    {"hy", "հայերեն", "亚美尼亚语", "Armenian"},
    {"az", "azərbaycan", "阿塞拜疆语", "Azerbaijani"},
    {"eu", "euskara", "巴斯克语", "Basque"},
    {"be", "беларуская", "白俄罗斯语", "Belarusian"},
    {"bn", "বাংলা", "孟加拉语", "Bangla"},
    {"bg", "български", "保加利亚语", "Bulgarian"},
    {"my", "မြန်မာ", "缅甸语", "Burmese"},
    {"ca", "català", "加泰罗尼亚语", "Catalan"},
    {"hr", "hrvatski", "克罗地亚语", "Croatian"},
    {"cs", "čeština", "捷克语", "Czech"},
    {"da", "dansk", "丹麦语", "Danish"},
    {"nl", "Nederlands", "荷兰语", "Dutch"},
    {"et", "eesti", "爱沙尼亚语", "Estonian"},
    {"fil", "Filipino", "菲律宾语", "Filipino"},
    {"fi", "suomi", "芬兰语", "Finnish"},
    {"fr", "français", "法语", "French"},
    {"gl", "galego", "加利西亚语", "Galician"},
    {"ka", "ქართული", "格鲁吉亚语", "Georgian"},
    {"de", "Deutsch", "德语", "German"},
    {"el", "Ελληνικά", "希腊语", "Greek"},
    {"gu", "ગુજરાતી", "古吉拉特语", "Gujarati"},
    {"ha", "Hausa", "豪萨语", "Hausa"},
    {"he", "עברית", "希伯来语", "Hebrew"},
    {"hi", "हिन्दी", "印地语", "Hindi"},
    {"hu", "magyar", "匈牙利语", "Hungarian"},
    {"is", "íslenska", "冰岛语", "Icelandic"},
    {"id", "Bahasa Indonesia", "印度尼西亚语", "Indonesian"},
    {"it", "italiano", "意大利语", "Italian"},
    {"ja", "日本語", "日语", "Japanese"},
    {"jv", "Basa Jawa", "爪哇语", "Javanese"},
    {"kn", "ಕನ್ನಡ", "卡纳达语", "Kannada"},
    {"kk", "қазақ тілі", "哈萨克语", "Kazakh"},
    {"km", "ខ្មែរ", "高棉语", "Khmer"},
    {"rw", "Kinyarwanda", "卢旺达语", "Kinyarwanda"},
    {"ko", "한국어", "韩语", "Korean"},
    {"lo", "ລາວ", "老挝语", "Lao"},
    {"lv", "latviešu", "拉脱维亚语", "Latvian"},
    {"lt", "lietuvių", "立陶宛语", "Lithuanian"},
    {"mk", "македонски", "马其顿语", "Macedonian"},
    {"ms", "Bahasa Melayu", "马来语", "Malay"},
    {"ml", "മലയാളം", "马拉雅拉姆语", "Malayalam"},
    {"mr", "मराठी", "马拉地语", "Marathi"},
    {"mn", "монгол", "蒙古语", "Mongolian"},
    {"ne", "नेपाली", "尼泊尔语", "Nepali"},
    {"no", "norsk", "挪威语", "Norwegian"},
    {"nb", "norsk bokmål", "书面挪威语", "Norwegian Bokmål"},
    {"fa", "فارسی", "波斯语", "Persian"},
    {"pl", "polski", "波兰语", "Polish"},
    {"pt-BR", "português (Brasil)", "巴西葡萄牙语", "Brazilian Portuguese"},
    {"pt-PT", "português europeu", "欧洲葡萄牙语", "European Portuguese"},
    {"pa", "ਪੰਜਾਬੀ", "旁遮普语", "Punjabi"},
    {"ro", "română", "罗马尼亚语", "Romanian"},
    {"ru", "русский", "俄语", "Russian"},
    {"sr", "српски", "塞尔维亚语", "Serbian"},
    {"sd", "سنڌي", "信德语", "Sindhi"},
    {"si", "සිංහල", "僧伽罗语", "Sinhala"},
    {"sk", "slovenčina", "斯洛伐克语", "Slovak"},
    {"sl", "slovenščina", "斯洛文尼亚语", "Slovenian"},
    {"es", "español", "西班牙语", "Spanish"},
    {"su", "Basa Sunda", "巽他语", "Sundanese"},
    {"sw", "Kiswahili", "斯瓦希里语", "Swahili"},
    {"sv", "svenska", "瑞典语", "Swedish"},
    {"ta", "தமிழ்", "泰米尔语", "Tamil"},
    {"te", "తెలుగు", "泰卢固语", "Telugu"},
    {"th", "ไทย", "泰语", "Thai"},
    {"tr", "Türkçe", "土耳其语", "Turkish"},
    {"uk", "українська", "乌克兰语", "Ukrainian"},
    {"ur", "اردو", "乌尔都语", "Urdu"},
    {"uz", "o‘zbek", "乌兹别克语", "Uzbek"},
    {"vi", "Tiếng Việt", "越南语", "Vietnamese"},
    {"zu", "isiZulu", "祖鲁语", "Zulu"},
    {"zh", "中文", "中文", "Chinese"},
    {"pt", "português", "葡萄牙语", "Portuguese"},
    {"yue", "粵語", "粤语", "Cantonese"},
    {"ast", "asturianu", "阿斯图里亚斯语", "Asturian"},
    {"bs", "bosanski", "波斯尼亚语", "Bosnian"},
    {"ceb", "Cebuano", "宿务语", "Cebuano"},
    {"ky", "кыргызча", "吉尔吉斯语", "Kyrgyz"},
    {"tg", "тоҷикӣ", "塔吉克语", "Tajik"},
    {"yue-CN", "粵語", "粤语", "Cantonese"},
    {"sh-CN", "上海话", "上海话", "Shanghainese"},
}};

// The first 79 records are Gemini's languages.
constexpr std::size_t gemini_language_count = 79;

constexpr std::array<std::string_view, gemini_language_count> gemini_languages = [] {
  std::array<std::string_view, gemini_language_count> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = table[i].code;
  return codes;
}();

constexpr std::array<std::string_view, 2> doubao_languages{"zh", "en"};
constexpr std::array<std::string_view, 13> openai_languages{"en", "zh", "es", "pt", "fr", "ja", "ru",
                                                            "de", "ko", "hi", "id", "vi", "it"};
// The order matters here too, because target_languages takes a prefix of this list: "fa" is the
// 29th code and can be spoken, "yue" is the 30th and is only heard.
constexpr std::array<std::string_view, 60> qwen_source_languages{
    "zh", "en", "ar", "de", "fr", "es", "pt", "id",  "it", "ko", "ru", "th", "vi", "ja", "tr",
    "hi", "ms", "nl", "ur", "nb", "sv", "da", "he",  "fi", "pl", "is", "cs", "fil", "fa", "yue",
    "el", "af", "ast", "be", "bg", "bn", "bs", "ca", "ceb", "et", "gl", "gu", "hr", "hu", "jv",
    "kk", "kn", "ky", "lv", "mk", "ml", "mr", "pa", "ro", "sk", "sl", "sw", "tg", "az", "uk"};
// Qwen speaks only the first 29 of the languages it hears, zh to fa.
constexpr std::size_t qwen_target_count = 29;

constexpr std::array<std::string_view, 11> codes_without_word_spaces{"zh", "zh-Hans", "zh-Hant", "yue", "yue-CN",
                                                                     "sh-CN", "ja",      "th",      "lo",  "km",
                                                                     "my"};

constexpr ProviderKind doubao = ProviderKind::DoubaoAst;
constexpr ProviderKind gemini = ProviderKind::GeminiLiveTranslate;
constexpr ProviderKind openai = ProviderKind::OpenAiTranslate;
constexpr ProviderKind qwen = ProviderKind::QwenLiveTranslate;

bool contains(std::span<const std::string_view> codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

constexpr std::string_view arrow = "->";

// The table's own text for a code, so pairs never view caller memory.
std::optional<std::string_view> table_code(std::string_view code) {
  const LanguageInfo* info = find_language(code);
  if (info == nullptr) return std::nullopt;
  return info->code;
}

struct SplitCodes {
  std::string_view source;
  std::string_view target;
};

// Cuts at the first arrow and checks neither half: "zh->en->ja" gives the target "en->ja", which
// the table lookup then refuses. The halves view the caller's text, so they must go through a
// resolver before being kept.
std::optional<SplitCodes> split_at_arrow(std::string_view text) {
  const std::size_t at = text.find(arrow);
  if (at == std::string_view::npos) return std::nullopt;
  return SplitCodes{text.substr(0, at), text.substr(at + arrow.size())};
}

}  // namespace

// ZhEn and EnZh leave the code fields empty, so their codes must come from the kind; reading
// `source` directly would give an empty text for them.
std::string_view LanguagePair::speak_source() const {
  switch (kind) {
    case Kind::ZhEn: return "zh";
    case Kind::EnZh: return "en";
    default: return source;
  }
}

std::string_view LanguagePair::speak_target() const {
  switch (kind) {
    case Kind::ZhEn: return "en";
    case Kind::EnZh: return "zh";
    default: return target;
  }
}

// Without its own listen codes a pair listens in the opposite direction: for Pair ("ja", "en") the
// user speaks ja to en, and the other party is heard from en to ja.
std::string_view LanguagePair::listen_from() const { return kind == Kind::Split ? listen_source : speak_target(); }

std::string_view LanguagePair::listen_to() const { return kind == Kind::Split ? listen_target : speak_source(); }

std::span<const LanguageInfo> language_table() { return table; }

// The pointer leads into the static table, so it stays valid and is not owned by the caller.
const LanguageInfo* find_language(std::string_view code) {
  for (const LanguageInfo& info : table) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

std::string language_display_name(std::string_view code, bool english) {
  const LanguageInfo* info = find_language(code);
  if (info == nullptr) return std::string(code);
  return std::string(english ? info->english_name : info->chinese_name);
}

// A code missing from the list counts as using spaces, which covers unknown codes as well as "ko".
bool language_uses_word_spaces(std::string_view code) { return !contains(codes_without_word_spaces, code); }

std::span<const std::string_view> source_languages(ProviderKind service) {
  switch (service) {
    case gemini: return gemini_languages;
    case openai: return openai_languages;
    case qwen: return qwen_source_languages;
    default: return doubao_languages;
  }
}

std::span<const std::string_view> target_languages(ProviderKind service) {
  if (service == qwen) return std::span<const std::string_view>(qwen_source_languages).first(qwen_target_count);
  return source_languages(service);
}

// Gemini's list has no plain "zh" or "pt", so without this mapping both would be refused. An
// unmapped code comes back as a view of the caller's text, not of the table.
std::string_view provider_language_code(ProviderKind service, std::string_view code) {
  if (service != gemini) return code;
  if (code == "zh") return "zh-Hans";
  if (code == "pt") return "pt-BR";
  return code;
}

// Turns zh and en into their own kinds, so "zh->en" and "zh-en" parse to equal pairs. Only the
// exact codes do this: "zh-Hans" with "en" stays a Pair. Unknown or identical codes give nothing.
std::optional<LanguagePair> resolve_language_pair(std::string_view source, std::string_view target) {
  const std::optional<std::string_view> from = table_code(source);
  if (!from) return std::nullopt;
  const std::optional<std::string_view> to = table_code(target);
  if (!to) return std::nullopt;
  if (*from == *to) return std::nullopt;
  if (*from == "zh" && *to == "en") return LanguagePair::zh_en();
  if (*from == "en" && *to == "zh") return LanguagePair::en_zh();
  return LanguagePair{LanguagePair::Kind::Pair, *from, *to, {}, {}};
}

// Keeps the Split kind even when the halves mirror each other: "zh->en|en->zh" does not become
// ZhEn and does not compare equal to it.
std::optional<LanguagePair> resolve_split_pair(std::string_view speak_source, std::string_view speak_target,
                                               std::string_view listen_source, std::string_view listen_target) {
  const auto a = table_code(speak_source);
  const auto b = table_code(speak_target);
  const auto c = table_code(listen_source);
  const auto d = table_code(listen_target);
  if (!a || !b || !c || !d) return std::nullopt;
  return LanguagePair{LanguagePair::Kind::Split, *a, *b, *c, *d};
}

std::optional<LanguagePair> parse_language_pair(std::string_view text) {
  // The bar must be looked for first. Cut at its first arrow, "ja->en|en->ja" would give the
  // target "en|en->ja", which is not in the table. A second bar stays in the right half and fails
  // the lookup in the same way.
  if (const std::size_t bar = text.find('|'); bar != std::string_view::npos) {
    const auto speak = split_at_arrow(text.substr(0, bar));
    const auto listen = split_at_arrow(text.substr(bar + 1));
    if (!speak || !listen) return std::nullopt;
    return resolve_split_pair(speak->source, speak->target, listen->source, listen->target);
  }
  // These two short forms hold no "->", so split_at_arrow would find nothing in them.
  if (text == "zh-en") return LanguagePair::zh_en();
  if (text == "en-zh") return LanguagePair::en_zh();
  if (const auto codes = split_at_arrow(text)) return resolve_language_pair(codes->source, codes->target);
  return std::nullopt;
}

// For a pair made by the resolvers, parsing the result gives an equal pair back, so a change to
// either text form must be made in parse_language_pair as well.
std::string format_language_pair(const LanguagePair& pair) {
  switch (pair.kind) {
    case LanguagePair::Kind::ZhEn: return "zh-en";
    case LanguagePair::Kind::EnZh: return "en-zh";
    case LanguagePair::Kind::Pair: return std::string(pair.source) + "->" + std::string(pair.target);
    case LanguagePair::Kind::Split:
      return std::string(pair.source) + "->" + std::string(pair.target) + "|" + std::string(pair.listen_source) +
             "->" + std::string(pair.listen_target);
  }
  // The switch returns for each of the four kinds; only a value outside the enumeration gets here.
  return "zh-en";
}

LanguagePair reverse_language_pair(const LanguagePair& pair) {
  switch (pair.kind) {
    case LanguagePair::Kind::ZhEn: return LanguagePair::en_zh();
    case LanguagePair::Kind::EnZh: return LanguagePair::zh_en();
    case LanguagePair::Kind::Pair: {
      // A Pair from resolve_language_pair holds two distinct table codes, so the swapped codes
      // resolve too. A Pair filled in by hand with an unknown code, or the same code twice, trips
      // the check.
      const std::optional<LanguagePair> reversed = resolve_language_pair(pair.target, pair.source);
      KELVRA_CHECK(reversed.has_value(), "existing language pair");
      return *reversed;
    }
    case LanguagePair::Kind::Split:
      // The halves change places but the codes inside each keep their order: "ja->en|en->fr"
      // becomes "en->fr|ja->en".
      return LanguagePair{LanguagePair::Kind::Split, pair.listen_source, pair.listen_target, pair.source,
                          pair.target};
  }
  return pair;
}

bool pair_supported(ProviderKind service, bool relax, std::string_view source, std::string_view target) {
  // Mapping must come before the comparison: for Gemini "zh" and "zh-Hans" both become "zh-Hans",
  // and the pair is refused as one language.
  source = provider_language_code(service, source);
  target = provider_language_code(service, target);
  if (source == target) return false;
  if (!contains(source_languages(service), source) || !contains(target_languages(service), target)) return false;
  if (service == doubao && !relax) {
    if (source == "zh" || source == "en") return true;
    return target == "zh" || target == "en";
  }
  return true;
}

// The order of the codes matters for Qwen, whose target list is shorter: "yue" to "en" is
// supported but "en" to "yue" is not, so the two together give false.
bool pair_supported_both_ways(ProviderKind service, bool relax, std::string_view a, std::string_view b) {
  return pair_supported(service, relax, a, b) && pair_supported(service, relax, b, a);
}

bool language_codes_match(ProviderKind service, bool fixed_voice, std::string_view source, std::string_view target) {
  return pair_supported(service, fixed_voice, source, target);
}

// The origins record is read only after an id matches. The field names do not follow the ids:
// "sg-1" takes its address from `account`.
std::optional<std::string> region_service_url(std::string_view node_id) {
  if (node_id == "cn-shanghai-1") return service_origins().shanghai;
  if (node_id == "sg-1") return service_origins().account;
  return std::nullopt;
}

}  // namespace kelvra::api
