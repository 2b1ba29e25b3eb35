#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/store/settings.h"
#include "base/result.h"
#include "providers/provider_kind.h"

// The stored venue setup and the rules that make a stale or hand-edited one
// usable. Pure functions over values: the controller calls them on the UI
// thread with a copy of the settings.
namespace kelvra::app::venue {

// The kind of one venue choice, as the venue page's callbacks number it.
enum class VenueField : int { Input = 0, Output = 1, Provider = 2, SourceLanguage = 3, TargetLanguage = 4, Voice = 5 };

// A copy of the stored venue table.
store::VenueSettings venue_settings_from_settings(const store::Settings& settings);

// The venue as every check and view reads it: "gemini" and "openai" (older
// files, hand edits) become "doubao" with the languages repaired; any other
// text is kept, and then fails validate_venue_language_voice.
store::VenueSettings effective_venue_settings(const store::Settings& settings);
store::VenueSettings effective_venue_settings(const store::VenueSettings& venue);

// "qwen" Qwen, "gemini" Gemini, "openai" OpenAI, anything else Doubao.
providers::ProviderKind venue_output_provider_kind(const store::VenueSettings& venue);

// The service's source languages: Doubao "zh", "en"; the others only "auto".
std::vector<std::string> venue_source_language_codes(const store::VenueSettings& venue);

// The service's target table, in its order, keeping for Doubao (and any
// unknown service) only the targets it serves from the source language.
std::vector<std::string> venue_target_language_codes(const store::VenueSettings& venue);

// Repairs the source (Doubao: zh or en), the target (a usable code, else
// "en", else the first usable one) and the additional outputs' targets.
void normalize_venue_languages(store::VenueSettings& venue);

// The stored venue with its languages repaired as a choice repairs them
// (the stored service text stays), or none when nothing needs repairing.
std::optional<store::VenueSettings> repaired_venue_settings(const store::Settings& settings);

// Output 1, then the additional outputs while multi-output is on.
std::vector<store::VenueOutputSettings> venue_output_row(const store::VenueSettings& venue);

// Applies one user choice of a service, language or voice to
// `settings.venue` and repairs the languages; device choices are stored as
// they are chosen.
// Errors (English, never shown): "invalid venue choice", "saved Doubao voice
// is hidden", "personal voice ids are unavailable in managed mode".
Result<void, std::string> select_venue_voice(store::Settings& settings, VenueField field, const std::string& value,
                                             bool managed);

// The venue table as TOML text: a fingerprint that changes with every field.
Result<std::string> write_venue_settings(const store::VenueSettings& venue);

}  // namespace kelvra::app::venue
