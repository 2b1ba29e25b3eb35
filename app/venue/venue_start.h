#pragma once

#include <string_view>

#include "api/main_window.h"
#include "base/result.h"

namespace kelvra::app::venue {

struct VenueContext;

// The venue page's Start: checks the account, access, blockers, readiness
// and voice, prepares one provider per output, opens the run's history
// record and hands the run to the worker. Refusals go to the controller's
// notice (or the sign-in, key or account UI). UI thread, window alive.
void start_venue(api::MainWindow& window, VenueContext& context);

}  // namespace kelvra::app::venue
