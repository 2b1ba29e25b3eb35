/*
 * Decides whether a venue setup can run, and resolves its outputs to concrete speakers. The
 * language and voice check builds the session parameters and also serves as the test for each
 * output's target and for a swapped language pair. Nothing here changes the settings it is given:
 * variants are tried on copies, and a problem comes back as an error text or an empty result.
 */
#include "app/venue/venue_settings_checks.h"

#include <algorithm>

#include "api/language_table.h"
#include "api/runtime_text.h"
#include "app/venue/venue_settings.h"

namespace kelvra::app::venue {
namespace {

using providers::ProviderKind;

constexpr std::size_t max_venue_outputs = 32;

bool known_service(const std::string& provider) {
  return provider == "qwen" || provider == "doubao" || provider == "gemini" || provider == "openai";
}

bool contains(const std::vector<std::string>& codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}


}  // namespace

Result<providers::SessionParams, std::string> validate_venue_language_voice(const store::VenueSettings& venue) {
  // This has to come before the kind lookup, which maps any unknown text to Doubao and would let
  // it pass as that service.
  if (!known_service(venue.provider)) return fail(std::string("unknown venue translation service"));
  const ProviderKind kind = venue_output_provider_kind(venue);
  std::string code(api::provider_language_code(kind, venue.target_language));
  if (!contains(venue_target_language_codes(venue), code)) {
    return fail(std::string("the selected venue language/voice combination cannot produce speech"));
  }
  providers::SessionParams params;
  params.target_language = std::move(code);
  // The Doubao source needs no check of its own, since the target list was already filtered by it.
  // For other services the field keeps its default.
  if (kind == ProviderKind::DoubaoAst) params.source_language = venue.source_language;
  params.bilingual = false;
  params.provider_kind = kind;
  return params;
}

Result<providers::SessionParams, std::string> venue_target_supported(const store::VenueSettings& venue,
                                                                     const std::string& target) {
  store::VenueSettings copy = venue;
  copy.target_language = target;
  return validate_venue_language_voice(copy);
}

std::optional<std::string> find_device_for_choice(const std::vector<audio_routing::DeviceEntry>& devices,
                                                  const std::optional<std::string>& default_id,
                                                  const audio_routing::DevicePreference& choice) {
  using Kind = audio_routing::DevicePreference::Kind;
  if (devices.empty()) return std::nullopt;
  std::string wanted;
  if (choice.kind == Kind::Default) {
    // A default choice fails when no default is known, and its id must still be found in the list
    // below.
    if (!default_id) return std::nullopt;
    wanted = *default_id;
  } else if (choice.kind == Kind::Id) {
    wanted = choice.value;
  } else {
    return std::nullopt;
  }
  for (const audio_routing::DeviceEntry& device : devices) {
    if (device.id == wanted) return device.id;
  }
  return std::nullopt;
}

Result<std::vector<std::string>, std::string> validate_venue_outputs(const store::VenueSettings& venue,
                                                                     const workers::VenueDeviceCatalog& catalog) {
  const std::vector<store::VenueOutputSettings> outputs = venue_output_row(venue);
  // With multi-output off the row has exactly one entry and passes. With it on, the main output
  // counts too, so 1 to 31 additional outputs are accepted.
  if (outputs.size() > max_venue_outputs || (venue.multi_output && outputs.size() < 2)) {
    return fail(std::string("多路输出模式需要 2–32 路输出"));
  }
  std::vector<std::string> speakers;
  for (std::size_t index = 0; index < outputs.size(); ++index) {
    const std::size_t number = index + 1;
    if (!venue_target_supported(venue, outputs[index].target_language)) {
      return fail(api::phrase("输出 {0}：请选择模型支持的目标语言", false, {std::to_string(number)}));
    }
    std::optional<std::string> speaker =
        find_device_for_choice(catalog.outputs, catalog.default_output, outputs[index].output);
    if (!speaker) {
      return fail(api::phrase("输出 {0}：请选择可用的播报扬声器", false, {std::to_string(number)}));
    }
    // Resolved ids are compared, not choices: if the default speaker is "A", an output set to
    // default and another set to id "A" collide.
    if (contains(speakers, *speaker)) {
      return fail(std::string("每路输出请选择不同的播报扬声器"));
    }
    speakers.push_back(std::move(*speaker));
  }
  // The ids are in row order, so speakers[i] belongs to output i + 1.
  return speakers;
}

std::optional<std::pair<std::string, std::string>> normalized_venue_settings(const store::Settings& settings) {
  const store::VenueSettings venue = effective_venue_settings(settings);
  // Sources other than Doubao's are only "auto", so in practice a swap needs Doubao: "zh" to "en"
  // becomes "en" to "zh".
  if (venue.multi_output || !contains(venue_source_language_codes(venue), venue.target_language)) return std::nullopt;
  store::VenueSettings swapped = venue;
  std::swap(swapped.source_language, swapped.target_language);
  // The reversed pair has to pass the full check, because a voice may serve one direction and not
  // the other.
  if (!validate_venue_language_voice(swapped)) return std::nullopt;
  return std::pair{swapped.source_language, swapped.target_language};
}

}  // namespace kelvra::app::venue
