#pragma once

#include <string>

#include "app/store/settings_tables.h"

// The small texts the venue page shows for its settings. Pure.
namespace kelvra::app::venue {

// "auto" in the interface language, a known code by its own name in either
// language ("日本語"), any other code as it is.
std::string venue_language_label(const std::string& code, bool english);

// The service's model, as the venue's record names it.
std::string venue_model_label(const store::VenueSettings& venue);

}  // namespace kelvra::app::venue
