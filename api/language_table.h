#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "api/provider_kind.h"

// The languages the program knows, which of them each interpretation service
// accepts, and the text form of a translation direction. Every table is
// constant and every function pure: callable from any thread.
namespace kelvra::api {

struct LanguageInfo {
  std::string_view code;  // compared byte for byte, case-sensitively
  std::string_view native_name;
  std::string_view chinese_name;
  std::string_view english_name;
};

// The 89 records in their fixed order.
std::span<const LanguageInfo> language_table();

// The first record whose code equals `code`, or null.
const LanguageInfo* find_language(std::string_view code);

// The English or Chinese name; a code that is not in the table comes back as
// it is.
std::string language_display_name(std::string_view code, bool english);

// False only for the scripts that do not separate words with spaces.
bool language_uses_word_spaces(std::string_view code);

// A service's languages, in the order the user-interface lists follow.
std::span<const std::string_view> source_languages(ProviderKind service);
std::span<const std::string_view> target_languages(ProviderKind service);

// The code a service expects: Gemini takes "zh-Hans" for "zh" and "pt-BR"
// for "pt"; everything else is passed unchanged.
std::string_view provider_language_code(ProviderKind service, std::string_view code);

// A translation direction. The codes are always the table's own texts (they
// view static storage). One pair describes both directions of a meeting: the
// user speaks `source`, the other party speaks `target`. `Split` gives the
// listen direction its own codes.
struct LanguagePair {
  enum class Kind : std::uint8_t { ZhEn = 0, EnZh = 1, Pair = 2, Split = 3 };

  Kind kind = Kind::ZhEn;
  // The speak direction for Pair and Split; empty for ZhEn and EnZh.
  std::string_view source;
  std::string_view target;
  // The listen direction for Split only.
  std::string_view listen_source;
  std::string_view listen_target;

  static LanguagePair zh_en() { return {}; }
  static LanguagePair en_zh() { return {Kind::EnZh, {}, {}, {}, {}}; }

  // The codes of each direction, whatever the kind.
  std::string_view speak_source() const;
  std::string_view speak_target() const;
  std::string_view listen_from() const;
  std::string_view listen_to() const;

  bool operator==(const LanguagePair&) const = default;
};

// ZhEn, EnZh or Pair for two distinct table codes; nothing otherwise.
std::optional<LanguagePair> resolve_language_pair(std::string_view source, std::string_view target);

// Split when all four codes are in the table; the codes are not compared.
std::optional<LanguagePair> resolve_split_pair(std::string_view speak_source, std::string_view speak_target,
                                               std::string_view listen_source, std::string_view listen_target);

// Reads "zh-en", "en-zh", "a->b" or "a->b|c->d"; no trimming, no case folding.
std::optional<LanguagePair> parse_language_pair(std::string_view text);

std::string format_language_pair(const LanguagePair& pair);

// The other way round: Pair (a, b) becomes (b, a); Split swaps its halves.
LanguagePair reverse_language_pair(const LanguagePair& pair);

// Whether the service interprets from `source` to `target`. `relax` lifts
// Doubao's rule that one side must be zh or en.
bool pair_supported(ProviderKind service, bool relax, std::string_view source, std::string_view target);
bool pair_supported_both_ways(ProviderKind service, bool relax, std::string_view a, std::string_view b);

// Whether `service` offers the pair; a fixed voice
// relaxes the Doubao rule as `relax` does above.
bool language_codes_match(ProviderKind service, bool fixed_voice, std::string_view source, std::string_view target);

// The account service's base address for a translation node's region:
// "cn-shanghai-1" and "sg-1" (byte for byte) from the service origins record
// (api/service_origins.h); nothing for any other id.
std::optional<std::string> region_service_url(std::string_view node_id);

}  // namespace kelvra::api
