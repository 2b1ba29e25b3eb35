#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "app/history/session_archive.h"
#include "app/session/venue_activity.h"
#include "app/venue/venue_state.h"
#include "app/venue/venue_view_state.h"
#include "base/result.h"

namespace kelvra::app::venue {

struct VenueContext;

// Connecting, Running and Draining: a run holds the devices or services.
bool venue_run_active(VenuePhase phase);

// The phase as the log spells it: "Idle", "Connecting", ...
std::string_view venue_phase_name(VenuePhase phase);

// The run's whole seconds as "MM:SS" (minutes keep growing past 99).
std::string venue_elapsed_text(const VenueState& state, std::chrono::steady_clock::time_point now);

// venue_running, venue_phase, and venue_starting cleared while no run is
// active; `activity` says the same to the program's other parts.
void show_venue_state(api::MainWindow& window, session::VenueActivity& activity, const VenueState& snapshot);

// Brings the current run's history record up to date: new captions, then,
// once the run has ended, the record closed (once). A failed write is
// returned and retried by the next call. The caller holds the history lock.
Status update_venue_history(VenueViewState& view, const VenueState& snapshot, history::SessionArchive& archive);

// The 150 ms refresh of the venue page: catalog results, the page's lists
// when the settings or the catalog changed, the run's state, captions and
// history record, the phase log line, the notice and the start button. UI
// thread.
void venue_refresh_tick(api::MainWindow& window, VenueContext& context);

}  // namespace kelvra::app::venue
