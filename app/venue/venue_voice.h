#pragma once

#include "app/store/settings.h"
#include "base/result.h"
#include "providers/provider_factory.h"

// The venue's voice, checked as every session's voice is.
namespace kelvra::app::venue {

// `settings` with the five voice fields taken from `venue`.
store::Settings venue_voice_settings(const store::VenueSettings& venue, const store::Settings& settings);

// validate_voice_selection for the venue's service on its voice fields: the
// check a venue start makes, and the idle page's. With the Kelvra service
// (managed) saved clones are never used: their selection is ignored, not an
// error.
Result<providers::ProviderOptions> check_venue_voice(bool managed, const store::Settings& settings,
                                                     const providers::EnvProviderKeys& keys);

}  // namespace kelvra::app::venue
