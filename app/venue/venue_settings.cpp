/*
 * Turns a venue choice into one whose service, languages and voice fit together. The provider text
 * maps to a kind, the kind picks a target table, and for Doubao that table is filtered by source
 * language and voice; the resulting list decides which targets survive a repair. Repairs meant for
 * the stored settings go through repair_languages, which works on an effective copy and takes only
 * languages back from it. The functions share no mutable state, so a result depends on the
 * arguments and the constant tables.
 */
#include "app/venue/venue_settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "api/doubao_voices.h"
#include "api/language_table.h"
#include "api/qwen_voices.h"
#include "app/store/record_mapping.h"
#include "app/store/toml_writer.h"
#include "base/check.h"

namespace kelvra::app::venue {
namespace {

using providers::ProviderKind;
using store::VenueSettings;

constexpr std::array<std::string_view, 2> doubao_targets = {"zh", "en"};
// The size has to match the list in these tables. A larger size would leave empty codes at the
// end, and venue_target_language_codes would return them as targets for the services it does not
// filter.
constexpr std::array<std::string_view, 29> qwen_targets = {
    "zh", "en", "ar", "de", "fr", "es", "pt", "id", "it", "ko", "ru", "th", "vi", "ja", "tr",
    "hi", "ms", "nl", "ur", "nb", "sv", "da", "he", "fi", "pl", "is", "cs", "fil", "fa"};
constexpr std::array<std::string_view, 13> openai_targets = {"en", "zh", "es", "pt", "fr", "ja", "ru",
                                                             "de", "ko", "hi", "id", "vi", "it"};
constexpr std::array<std::string_view, 79> gemini_targets = {
    "en", "zh-Hans", "zh-Hant", "af", "ak", "sq", "am", "ar", "hy", "az", "eu", "be", "bn", "bg", "my", "ca",
    "hr", "cs",      "da",      "nl", "et", "fil", "fi", "fr", "gl", "ka", "de", "el", "gu", "ha", "he", "hi",
    "hu", "is",      "id",      "it", "ja", "jv", "kn", "kk", "km", "rw", "ko", "lo", "lv", "lt", "mk", "ms",
    "ml", "mr",      "mn",      "ne", "no", "nb", "fa", "pl", "pt-BR", "pt-PT", "pa", "ro", "ru", "sr", "sd",
    "si", "sk",      "sl",      "es", "su", "sw", "sv", "ta", "te", "th", "tr", "uk", "ur", "uz", "vi", "zu"};

// Doubao leaves the switch to share the last return with a kind outside the enumerators. The span
// refers to a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> target_table(ProviderKind kind) {
  switch (kind) {
    case ProviderKind::QwenLiveTranslate: return qwen_targets;
    case ProviderKind::GeminiLiveTranslate: return gemini_targets;
    case ProviderKind::OpenAiTranslate: return openai_targets;
    case ProviderKind::DoubaoAst: break;
  }
  return doubao_targets;
}

bool contains(const std::vector<std::string>& codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The saved languages of a choice: the repaired copy's targets, and its
// source when the service is Doubao. The stored service text stays.
void repair_languages(VenueSettings& venue) {
  VenueSettings repaired = effective_venue_settings(venue);
  // effective_venue_settings normalizes only when it replaces the provider, so Qwen and Doubao
  // settings need this call. A stored "gemini" with target "fr" keeps its provider text but
  // receives a Doubao target, "zh" or "en".
  normalize_venue_languages(repaired);
  venue.target_language = repaired.target_language;
  venue.additional_outputs = repaired.additional_outputs;
  // For Qwen the stored source stays, so a "zh" or "en" chosen under Doubao is still there after
  // switching to Qwen and back.
  if (venue_output_provider_kind(repaired) == ProviderKind::DoubaoAst) venue.source_language = repaired.source_language;
}

Result<void, std::string> invalid_choice() { return fail(std::string("invalid venue choice")); }

Result<void, std::string> select_voice(VenueSettings& venue, const std::string& value, bool managed) {
  // This reads the provider as stored, not the effective one: "gemini" and "openai" are refused
  // below, while an unknown text takes the Doubao branch.
  const ProviderKind kind = venue_output_provider_kind(venue);
  if (kind == ProviderKind::DoubaoAst) {
    // An empty value is accepted and stored; venue_target_language_codes then treats it like a
    // built-in speaker, under the strict pair rule.
    if (!value.empty() && !api::is_builtin_doubao_voice(value)) return fail(std::string("saved Doubao voice is hidden"));
    venue.doubao_voice = value;
    venue.selected_doubao_clone.clear();
    return {};
  }
  if (kind != ProviderKind::QwenLiveTranslate) return invalid_choice();
  // Realtime and built-in voices are matched before the managed check, so managed mode refuses
  // only what remains, a personal voice id. Each branch resets the realtime flag or the selected
  // clone left by another, while qwen_voice keeps the last built-in voice.
  if (value == "@realtime") {
    venue.qwen_realtime_clone = true;
    venue.selected_qwen_clone.clear();
  } else if (api::is_builtin_qwen_voice(value)) {
    venue.qwen_realtime_clone = false;
    venue.qwen_voice = value;
    venue.selected_qwen_clone.clear();
  } else {
    if (managed) return fail(std::string("personal voice ids are unavailable in managed mode"));
    venue.qwen_realtime_clone = false;
    venue.selected_qwen_clone = value;
  }
  return {};
}

}  // namespace

VenueSettings venue_settings_from_settings(const store::Settings& settings) { return settings.venue; }

VenueSettings effective_venue_settings(const store::Settings& settings) {
  return effective_venue_settings(venue_settings_from_settings(settings));
}

VenueSettings effective_venue_settings(const VenueSettings& stored) {
  VenueSettings venue = stored;
  // Only these two providers get their languages repaired here; for others, stale languages pass
  // through unchanged.
  if (venue.provider == "gemini" || venue.provider == "openai") {
    venue.provider = "doubao";
    normalize_venue_languages(venue);
  }
  return venue;
}

ProviderKind venue_output_provider_kind(const VenueSettings& venue) {
  if (venue.provider == "qwen") return ProviderKind::QwenLiveTranslate;
  if (venue.provider == "gemini") return ProviderKind::GeminiLiveTranslate;
  if (venue.provider == "openai") return ProviderKind::OpenAiTranslate;
  return ProviderKind::DoubaoAst;
}

std::vector<std::string> venue_source_language_codes(const VenueSettings& venue) {
  if (venue_output_provider_kind(venue) == ProviderKind::DoubaoAst) return {"zh", "en"};
  return {"auto"};
}

std::vector<std::string> venue_target_language_codes(const VenueSettings& venue) {
  const ProviderKind kind = venue_output_provider_kind(venue);
  // A cloned Doubao voice (neither empty nor a fixed speaker) relaxes the
  // Doubao pair rule.
  const bool custom_voice = !venue.doubao_voice.empty() && !api::is_builtin_doubao_voice(venue.doubao_voice);
  std::vector<std::string> codes;
  for (std::string_view code : target_table(kind)) {
    if (kind != ProviderKind::DoubaoAst ||
        api::language_codes_match(kind, custom_voice, venue.source_language, code)) {
      codes.emplace_back(code);
    }
  }
  return codes;
}

void normalize_venue_languages(VenueSettings& venue) {
  const ProviderKind kind = venue_output_provider_kind(venue);
  // The source is repaired first because the usable targets below are filtered by it.
  if (kind == ProviderKind::DoubaoAst && venue.source_language != "zh" && venue.source_language != "en") {
    venue.source_language = "zh";
  }
  const std::string code(api::provider_language_code(kind, venue.target_language));
  const std::vector<std::string> usable = venue_target_language_codes(venue);
  // usable.front() below needs at least one element. Only the Doubao pair filter could empty the
  // list, since the other tables are returned whole.
  KELVRA_CHECK(!usable.empty(), "model has a valid venue target");
  if (contains(usable, code)) {
    venue.target_language = code;
  } else {
    // Every table contains "en", so the first usable code is needed only when the Doubao filter
    // has removed "en" for the current source and voice.
    venue.target_language = contains(usable, "en") ? "en" : usable.front();
  }
  // This runs after the main target is settled, because an unusable additional target falls back
  // to it.
  for (store::VenueOutputSettings& output : venue.additional_outputs) {
    if (!contains(usable, output.target_language)) output.target_language = venue.target_language;
  }
}

std::optional<VenueSettings> repaired_venue_settings(const store::Settings& settings) {
  VenueSettings repaired = venue_settings_from_settings(settings);
  repair_languages(repaired);
  // The written tables compare every field.
  Result<std::string> before = write_venue_settings(settings.venue);
  Result<std::string> after = write_venue_settings(repaired);
  // A failed write on either side also gives nothing, so a venue that cannot be written is never
  // reported as repaired.
  if (!before || !after || *before == *after) return std::nullopt;
  return repaired;
}

std::vector<store::VenueOutputSettings> venue_output_row(const VenueSettings& venue) {
  std::vector<store::VenueOutputSettings> outputs{{venue.output, venue.target_language}};
  // Additional outputs may remain stored while multi-output is off; they are left out of the row
  // here, not deleted.
  if (venue.multi_output) {
    outputs.insert(outputs.end(), venue.additional_outputs.begin(), venue.additional_outputs.end());
  }
  return outputs;
}

Result<void, std::string> select_venue_voice(store::Settings& settings, VenueField field, const std::string& value,
                                             bool managed) {
  // Changes go to a copy that is stored only at the end, so a refused choice leaves the settings
  // untouched.
  VenueSettings venue = settings.venue;
  switch (field) {
    case VenueField::TargetLanguage: venue.target_language = value; break;
    case VenueField::Provider:
      if (value != "qwen" && value != "doubao") return invalid_choice();
      venue.provider = value;
      repair_languages(venue);
      break;
    case VenueField::SourceLanguage:
      venue.source_language = value;
      repair_languages(venue);
      break;
    case VenueField::Voice: {
      auto chosen = select_voice(venue, value, managed);
      if (!chosen) return chosen;
      // The voice feeds the Doubao pair filter, so a target allowed by the previous voice may have
      // become unusable.
      repair_languages(venue);
      break;
    }
    // Input and Output end here too, so a device choice passed to this function is refused.
    default: return invalid_choice();
  }
  settings.venue = std::move(venue);
  return {};
}

Result<std::string> write_venue_settings(const VenueSettings& venue) {
  store::TomlValue root = store::TomlValue::table();
  root.add("venue", store::to_toml(venue));
  return store::write_toml_document(root);
}

}  // namespace kelvra::app::venue
