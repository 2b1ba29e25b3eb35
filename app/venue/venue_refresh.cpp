/*
 * Brings the venue page in line with the shared state, one tick at a time on the UI thread. A tick
 * takes in new device catalogs, copies settings and keys, and rebuilds the page's lists when a
 * catalog arrived or their inputs changed. It then works from one snapshot of the run, so that
 * phase, captions, history record and notice agree with each other. VenueViewState remembers what
 * was already built, shown, logged and recorded, which keeps an unchanged state from being
 * processed again.
 */
#include "app/venue/venue_refresh.h"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

#include "app/devices/device_causes.h"
#include "app/history/records_page.h"
#include "app/venue/venue_controller.h"
#include "app/venue/venue_settings.h"
#include "app/venue/venue_start_button.h"
#include "app/venue/venue_start_blockers.h"
#include "app/venue/venue_view.h"
#include "base/log.h"
#include "base/unicode_text.h"

namespace kelvra::app::venue {
namespace {

// Takes every catalog that came since the last tick; true when any did.
bool drain_catalog_results(VenueContext& context) {
  if (!context.catalog_results) return false;
  bool arrived = false;
  for (;;) {
    auto received = context.catalog_results->try_receive();
    // An empty and a disconnected channel end the loop alike. With several catalogs waiting, the
    // last good one stays in the view.
    if (received.status != ReceiveStatus::Received) return arrived;
    arrived = true;
    if (received.value->ok()) {
      context.view.catalog = std::move(*received.value).value();
      context.view.catalog_error.clear();
    } else {
      // The catalog worker logs its own failures.
      context.view.catalog_error = devices::device_failure_text(received.value->error().user_text);
    }
  }
}

// Copies `shared` into `copy` when they differ; true when it did.
template <class T>
bool copy_if_changed(const T& shared, T& copy) {
  if (shared == copy) return false;
  copy = shared;
  return true;
}

// The key of a list build. view_inputs_match must compare the same fields: one added here but not
// there could change without causing a rebuild.
VenueViewInputs view_inputs(const store::Settings& settings, bool english, bool managed) {
  return VenueViewInputs{
      .venue = settings.venue,
      .qwen_clones = settings.qwen_clones.size(),
      .doubao_clones = settings.doubao_clones.size(),
      .qwen_workspace_id = settings.qwen_workspace_id,
      .english = english,
      .managed = managed,
  };
}

// Compares in place, so a tick without changes does not copy the venue settings.
bool view_inputs_match(const VenueViewInputs& built, const store::Settings& settings, bool english, bool managed) {
  return built.venue == settings.venue && built.qwen_clones == settings.qwen_clones.size() &&
         built.doubao_clones == settings.doubao_clones.size() &&
         built.qwen_workspace_id == settings.qwen_workspace_id && built.english == english &&
         built.managed == managed;
}

void log_phase(const VenueState& snapshot) {
  log::failure("KELVRA_VENUE generation={} stage={} captured_frames={} played_frames={} output={}",
               snapshot.run_generation, venue_phase_name(snapshot.run_phase), snapshot.captured_frames,
               snapshot.played_frames, snapshot.outputs_label);
}

void show_captions(api::MainWindow& window, const VenueState& snapshot) {
  window.set_venue_caption_rows(*snapshot.caption_rows);
  window.set_venue_caption_lines(*snapshot.caption_lines);
  window.set_venue_caption_codes(*snapshot.caption_codes);
  const std::vector<std::string>& lines = *snapshot.caption_lines;
  // The front line counts as the latest caption; without lines the text is cleared.
  window.set_venue_latest_caption(lines.empty() ? std::string() : std::string(first_characters(lines.front(), 5)));
}

// Picks one text by rank: the run's failure, then the page's own notice, then the start blocker. A
// blocker is held back during a run, as it concerns the next start.
std::string venue_notice(const VenueViewState& view, const VenueState& snapshot,
                         const std::optional<std::string>& blocker) {
  if (!snapshot.failure_text.empty()) return snapshot.failure_text;
  if (!view.notice.empty()) return view.notice;
  if (venue_run_active(snapshot.run_phase)) return {};
  return blocker.value_or(std::string());
}

}  // namespace

bool venue_run_active(VenuePhase phase) {
  return phase == VenuePhase::Connecting || phase == VenuePhase::Running || phase == VenuePhase::Draining;
}

std::string_view venue_phase_name(VenuePhase phase) {
  switch (phase) {
    case VenuePhase::Idle: return "Idle";
    case VenuePhase::Connecting: return "Connecting";
    case VenuePhase::Running: return "Running";
    case VenuePhase::Draining: return "Draining";
    case VenuePhase::Stopped: return "Stopped";
    case VenuePhase::Failed: return "Failed";
  }
  // Reached by a value outside the enumerators, which an enum can hold after a cast.
  return "Idle";
}

std::string venue_elapsed_text(const VenueState& state, std::chrono::steady_clock::time_point now) {
  // A run with a start mark counts live, otherwise the frozen time is shown. For example, 3725
  // seconds give 3725 / 60 = 62 and 3725 % 60 = 5, so "62:05".
  const auto elapsed = state.started_at ? now - *state.started_at : state.frozen_elapsed;
  // A start mark later than `now` shows as 00:00 instead of a negative time.
  const auto seconds = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void show_venue_state(api::MainWindow& window, session::VenueActivity& activity, const VenueState& snapshot) {
  const bool running = venue_run_active(snapshot.run_phase);
  activity.running = running;
  window.set_venue_running(running);
  window.set_venue_phase(static_cast<int>(snapshot.run_phase));
  if (!running) window.set_venue_starting(false);
}

Status update_venue_history(VenueViewState& view, const VenueState& snapshot, history::SessionArchive& archive) {
  if (!view.record_id) return {};
  // The archive may have another session active. That one must neither receive this run's captions
  // nor be closed on its behalf.
  const bool ours = archive.active() == view.record_id;
  if (snapshot.caption_revision != view.recorded_revision) {
    if (ours) {
      if (Status recorded = archive.record_caption(*snapshot.all_labelled_rows); !recorded) return recorded;
    }
    // Moved on only after a successful write, since the early return above leaves the old revision
    // in place and so makes the next call try again.
    view.recorded_revision = snapshot.caption_revision;
  }
  if (venue_run_active(snapshot.run_phase) || view.record_closed) return {};
  if (ours) {
    if (Status closed = archive.close_active_session(); !closed) return closed;
  }
  // Set after the close has succeeded, for the same retry; from then on later calls do not close
  // again.
  view.record_closed = true;
  return {};
}

void venue_refresh_tick(api::MainWindow& window, VenueContext& context) {
  VenueViewState& view = context.view;
  const bool arrived = drain_catalog_results(context);

  // Copies, so that no lock is held while the window is written; compared
  // first, as they rarely change between ticks.
  {
    std::lock_guard lock(context.settings->mutex);
    copy_if_changed(context.settings->settings, context.settings_copy);
  }
  context.keys->with([&](const providers::EnvProviderKeys& keys) { copy_if_changed(keys, context.keys_copy); });
  const store::Settings& settings = context.settings_copy;
  const providers::EnvProviderKeys& keys = context.keys_copy;
  const bool managed = !context.personal_mode->get();

  const bool english = window.get_ui_english();
  // built_from is empty before the first build, so the first tick builds the lists even without a
  // catalog.
  if (arrived || !view.built_from || !view_inputs_match(*view.built_from, settings, english, managed)) {
    view.built_from = view_inputs(settings, english, managed);
    build_venue_view(window, view, settings, managed);
  }

  const VenueState snapshot = venue_state_snapshot(*context.session);
  // The generation belongs to the key because two runs can reach the same revision: {3, 7} and {4,
  // 7} are different captions.
  const std::pair<std::uint64_t, std::uint64_t> captions{snapshot.run_generation, snapshot.caption_revision};
  const bool captions_stale = view.rendered_captions != captions;
  const std::pair<std::uint64_t, int> phase{snapshot.run_generation, static_cast<int>(snapshot.run_phase)};
  const bool phase_changed = view.logged_run != phase;

  if (context.history) {
    auto archive = context.history->lock_session_history();
    if (Status updated = update_venue_history(view, snapshot, *archive); !updated) {
      // Set before venue_notice is asked below, so the message can appear in this same tick.
      view.notice = "会场记录保存失败：" + updated.error().user_text;
    }
    // Uses the flags computed above, before rendered_captions and logged_run are updated further
    // down.
    if (captions_stale || phase_changed) history::refresh_records_lists(window, *archive, *context.records);
  }

  if (phase_changed) {
    view.logged_run = phase;
    log_phase(snapshot);
  }

  show_venue_state(window, *context.view.activity, snapshot);
  // The level is scaled by ten and capped: 0.05 fills half the meter, and 0.1 or more fills it.
  window.set_venue_input_level(std::clamp(snapshot.input_level * 10.0f, 0.0f, 1.0f));
  window.set_venue_elapsed_text(venue_elapsed_text(snapshot, std::chrono::steady_clock::now()));
  window.set_venue_detail_text(snapshot.source_text);
  window.set_venue_status_detail(snapshot.translation_text);

  if (captions_stale) {
    view.rendered_captions = captions;
    show_captions(window, snapshot);
  }

  // Comes after the rebuild, so the blockers are judged on a view that matches the current
  // settings.
  const std::optional<std::string> blocker = venue_start_blockers(view, settings, keys, managed);
  window.set_venue_notice_text(venue_notice(view, snapshot, blocker));
  const bool key_ready = venue_key_ready(settings, keys, managed);
  window.set_venue_key_ready(key_ready);
  show_venue_start(window, view, venue_start_button(snapshot.run_phase, view.audio_ready, managed || key_ready,
                                                    context.requests.sound_server_trouble()));
  window.set_venue_start_enabled(!venue_run_active(snapshot.run_phase) && context.requests.signed_in() && !blocker);
}

}  // namespace kelvra::app::venue
