#pragma once

#include <optional>
#include <string>

#include "app/store/settings.h"
#include "app/venue/venue_view_state.h"
#include "providers/provider_factory.h"

namespace kelvra::app::venue {

// The first reason a venue run cannot start, in Chinese (the window shows
// it in its language):
// the catalog's failure, no capture device, the outputs, (own keys only)
// the service's key and the Qwen workspace, the language and voice pair,
// then the start's own voice check (check_venue_voice), in the failure
// phrases' words. UI thread.
std::optional<std::string> venue_start_blockers(const VenueViewState& view, const store::Settings& settings,
                                                const providers::EnvProviderKeys& keys, bool managed);

// Whether the service the stored venue names can be reached: always with
// the managed service, else when its personal key is not blank.
bool venue_key_ready(const store::Settings& settings, const providers::EnvProviderKeys& keys, bool managed);

}  // namespace kelvra::app::venue
