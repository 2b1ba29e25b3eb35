#pragma once

#include "app/devices/audio_route_state.h"
#include "app/managed/account_window_tasks.h"
#include "app/session/start_mark.h"
#include "app/store/settings.h"

namespace kelvra::app::meeting {

// The first step of a start click: writes the click's timing line, then,
// unless the venue runs or something holds the audio (`routes`), takes the
// account's start admission for the session commands and prefetches the
// account on a worker thread, discovering the node when the saved `node` is Auto. Signed
// out, without an account service, or when the account changed meanwhile,
// the admission slot is emptied instead. The timing line counts from
// `mark`, the process's unless a test brings its own. UI thread only.
void prepare_meeting_start(const managed::AccountWindow& account, const devices::AudioRouteState& routes,
                           store::NodePreference node,
                           session::StartMark& mark = session::process_start_mark());

}  // namespace kelvra::app::meeting
