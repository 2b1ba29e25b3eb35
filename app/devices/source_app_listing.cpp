/*
 * Lists the capturable applications on a worker and merges the result into the picker's rows on
 * the UI thread. Each listing takes a number when it starts, and its continuation compares that
 * with the newest number shown, so results arriving out of order cannot bring older rows back. The
 * idle entry point checks the running count, the meeting and the last start time, then takes the
 * same path as a direct call.
 */
#include "app/devices/source_app_listing.h"

#include <mutex>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/devices/device_catalog.h"
#include "app/listen/capturable_apps.h"
#include "app/listen/listen_sources.h"
#include "base/log.h"

namespace kelvra::app::devices {
namespace {

using Listed = listen::ListedSources<listen::ListenApp>;

// The path is the log's; the window names the application. A meeting
// that waits for the application lists every few seconds: each finding is
// logged once.
void log_unresolved(const listen::ListenSource& selected, std::string& logged) {
  const auto* missing = std::get_if<listen::ListenMissingApp>(&selected);
  // Forgetting the last line here lets the same finding be logged again if the application goes
  // missing a second time.
  if (missing == nullptr) return logged.clear();
  std::string line = fmt::format("KELVRA_SOURCES saved app {} exe={}",
                                 missing->several_running ? "runs several times" : "not running", missing->exe);
  if (line == logged) return;
  log::failure("{}", line);
  logged = std::move(line);
}

}  // namespace

bool ready_while_idle(const listen::ListenSource& source, bool meeting_bus_present) {
  if (std::holds_alternative<listen::ListenMeetingBus>(source)) return meeting_bus_present;
  return std::holds_alternative<listen::ListenSystem>(source) || std::holds_alternative<listen::ListenApp>(source);
}

bool saved_source_is_app(store::SharedSettings& settings) {
  std::lock_guard lock(settings.mutex);
  return settings.settings.listen_source.kind == store::ListenSourceSetting::Kind::App;
}

void SourceAppListing::list(const api::MainWindowWeak& weak, Then then) {
  const std::uint64_t number = ++started_;
  last_started_ = context_.now();
  ++running_;
  // Copies what it needs, because it runs on the worker and must not touch the listing's members.
  auto operation = [program = context_.program, own_pid = context_.own_pid, timings = context_.timings,
                    quit = context_.quit]() -> Result<Listed> {
    return listen::capturable_apps(program, own_pid, timings, quit);
  };
  // The shared pointer keeps this object alive until the result arrives, so the object must be
  // owned by a shared_ptr.
  auto continuation = [self = shared_from_this(), number, then = std::move(then)](api::MainWindow& window,
                                                                                  Result<Listed> listed) {
    // Comes before the failure check: a failed listing must also stop counting as busy, or
    // list_if_due would never list again.
    --self->running_;
    if (!listed) {
      log::failure("KELVRA_SOURCES listing failed: {}", listed.error().user_text);
      if (then) then(window, fail(listed.error()));
      return;
    }
    AudioRouteState& routes = *self->context_.routes;
    // If listing 2 ends before listing 1, shown_ is 2 and 1 fails this test; its `then` still
    // runs, with the row selected now.
    if (number > self->shown_) {
      self->shown_ = number;
      store::ListenSourceSetting saved;
      {
        std::lock_guard lock(self->context_.settings->mutex);
        saved = self->context_.settings->settings.listen_source;
      }
      // Never a row kept for a capture that runs: a listing is asked for
      // before a capture starts, and the process it names must be one the
      // list holds now.
      routes.selected_source =
          listen::replace_listed_apps(routes.source_rows, std::move(listed->sources), listed->repeated_exes, saved);
      if (!self->context_.meeting_running()) {
        routes.source_ready = ready_while_idle(routes.source_rows[routes.selected_source], routes.meeting_bus_present);
      }
      show_listen_source_rows(window, routes);
    }
    if (!then) return;
    const listen::ListenSource selected = routes.selected_source < routes.source_rows.size()
                                              ? routes.source_rows[routes.selected_source]
                                              : listen::ListenSource{};
    log_unresolved(selected, self->logged_unresolved_);
    then(window, selected);
  };
  window::start_worker_job(
      window::make_blocking_ui_worker_job(context_.dispatcher, weak, std::move(operation), std::move(continuation)),
      *context_.threads);
}

void SourceAppListing::list_if_due(const api::MainWindowWeak& weak) {
  if (busy() || context_.meeting_running()) return;
  // The time is that of the last start, failed or not: 1999 ms after it nothing happens, at 2000
  // ms a new listing starts.
  if (last_started_ && context_.now() - *last_started_ < app_relisting_interval) return;
  list(weak);
}

}  // namespace kelvra::app::devices
