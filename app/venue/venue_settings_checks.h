#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/store/settings.h"
#include "app/workers/venue_catalog.h"
#include "audio-routing/device_lists.h"
#include "base/result.h"
#include "providers/translation_provider.h"

// Whether a venue setup can run. Pure functions over values; the English
// error texts never reach the screen, the start blockers show their own.
namespace kelvra::app::venue {

// The session parameters of one output: the service's target code, the
// source language for Doubao only, and the service. Errors: "unknown venue
// translation service", "the selected venue language/voice combination
// cannot produce speech".
Result<providers::SessionParams, std::string> validate_venue_language_voice(const store::VenueSettings& venue);

// The same check with `target` as the target language.
Result<providers::SessionParams, std::string> venue_target_supported(const store::VenueSettings& venue,
                                                                     const std::string& target);

// The id a device choice names among `devices`: the system default the
// default device (when known), an id that id; only ids of listed devices.
std::optional<std::string> find_device_for_choice(const std::vector<audio_routing::DeviceEntry>& devices,
                                                  const std::optional<std::string>& default_id,
                                                  const audio_routing::DevicePreference& choice);

// The speakers of the outputs in output order, or the first output's fault
// (in Chinese; the window shows it in its language): too few or too many
// outputs, a target the service cannot serve, no such speaker, a speaker
// used twice.
Result<std::vector<std::string>, std::string> validate_venue_outputs(const store::VenueSettings& venue,
                                                                     const workers::VenueDeviceCatalog& catalog);

// The swapped (source, target) the swap control offers: only for a single
// output whose target could be a source and whose swapped pair is served.
std::optional<std::pair<std::string, std::string>> normalized_venue_settings(const store::Settings& settings);

}  // namespace kelvra::app::venue
