/*
 * Starts the venue's two workers, gathers what they and the page share in one VenueContext, and
 * connects the window's venue callbacks to the functions that change settings or run a venue. The
 * controller holds the lasting strong reference to that context, while callbacks and the timer
 * hold weak ones and do nothing once it is gone. A repeating tick keeps the page current; it drops
 * itself when the page is hidden with no run active, and a page change starts it again.
 */
#include "app/venue/venue_controller.h"

#include <mutex>
#include <utility>

#include "app/venue/venue_choices.h"
#include "app/venue/venue_refresh.h"
#include "app/venue/venue_run_handlers.h"
#include "app/venue/venue_start.h"
#include "app/venue/venue_view.h"
#include "app/window/window_guarded.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;

constexpr auto venue_refresh_interval = 150ms;

// A window callback that runs `handler(window, context, arguments...)`
// while the controller and the window live, on the UI thread only.
template <class Handler>
auto venue_handler(const std::shared_ptr<VenueContext>& context, Handler handler) {
  // The window stores this callback, so a strong pointer here would keep the context and its
  // workers alive for as long as the window. The context is locked first because the weak window
  // is read from it, and both stay held until the handler returns.
  return [weak = std::weak_ptr<VenueContext>(context), handler = std::move(handler)](auto... args) {
    auto strong = weak.lock();
    if (!strong) return;
    if (auto window = strong->window.upgrade()) handler(*window, *strong, args...);
  };
}

// A hidden page with no run has nothing to show: the refresh rests then
// instead of waking the window every 150 ms.
bool refresh_wanted(const VenueContext& context) {
  // A run keeps the refresh going on any page. The phase comes from a fresh snapshot of the
  // session, not from what the page last drew.
  return context.page->is(api::MainPage::Venue) || venue_run_active(venue_state_snapshot(*context.session).run_phase);
}

// The timer's callback. The tick comes before the check, so the page is brought up to date once
// more before the refresh rests.
void refresh_and_maybe_rest(const std::weak_ptr<VenueContext>& weak) {
  auto context = weak.lock();
  if (!context) return;
  auto window = context->window.upgrade();
  if (!window) return;
  venue_refresh_tick(*window, *context);
  // Dropped from its own tick: the timer allows that.
  if (!refresh_wanted(*context)) context->refresh.reset();
}

// Assigning `refresh` replaces any timer already held there. The callback keeps the context weakly
// because the context owns the timer, and a strong pointer would make the two keep each other
// alive.
void start_refresh(const std::shared_ptr<VenueContext>& context) {
  context->refresh = context->timers->start_repeating(
      venue_refresh_interval, [weak = std::weak_ptr<VenueContext>(context)] { refresh_and_maybe_rest(weak); });
}

// Starts the resting refresh again, with a tick at once for what changed
// meanwhile.
void wake_refresh(api::MainWindow& window, const std::shared_ptr<VenueContext>& context) {
  // A set `refresh` means the timer already runs, and a second call must not restart it. `timers`
  // is empty until the spawn has installed the handlers, so a page change before that starts
  // nothing.
  if (context->refresh || !context->timers || !refresh_wanted(*context)) return;
  venue_refresh_tick(window, *context);
  start_refresh(context);
}

// The choices read the access flag before they lock the settings.
bool managed_now(const VenueContext& context) { return !context.personal_mode->get(); }

// Every change of the additional outputs passes through here, so the access flag is read anew for
// each edit and before the settings are locked.
void edit_outputs(api::MainWindow& window, VenueContext& context, VenueOutputEdit edit) {
  edit_venue_outputs(window, context.view, *context.settings, managed_now(context), edit);
}

// Each edit fills in just the fields its kind reads and leaves the others at their defaults, such
// as -1 for an output or row not chosen.
void install_venue_handlers(api::MainWindow& window, const std::shared_ptr<VenueContext>& context) {
  using Kind = VenueOutputEdit::Kind;
  window.on_change_venue_setting(venue_handler(context, [](api::MainWindow& shown, VenueContext& venue, int field, int row) {
    choose_venue_option(shown, venue.view, *venue.settings, managed_now(venue), field, row);
  }));
  window.on_add_venue_output(venue_handler(context, [](api::MainWindow& shown, VenueContext& venue) {
    edit_outputs(shown, venue, {.kind = Kind::Add});
  }));
  window.on_set_venue_multi_output(venue_handler(context, [](api::MainWindow& shown, VenueContext& venue, bool multi) {
    edit_outputs(shown, venue, {.kind = Kind::SetMultiOutput, .multi_output = multi});
  }));
  window.on_remove_venue_output(venue_handler(context, [](api::MainWindow& shown, VenueContext& venue, int output) {
    edit_outputs(shown, venue, {.kind = Kind::Remove, .output = output});
  }));
  window.on_change_venue_output(
      venue_handler(context, [](api::MainWindow& shown, VenueContext& venue, int output, int field, int row) {
        edit_outputs(shown, venue, {.kind = Kind::Choose, .output = output, .field = field, .row = row});
      }));
  window.on_refresh_venue_devices(venue_handler(context, [](api::MainWindow&, VenueContext& venue) {
    if (venue.catalog) venue.catalog->request();
  }));
  window.on_swap_venue_languages(venue_handler(context, [](api::MainWindow& shown, VenueContext& venue) {
    swap_venue_languages(shown, venue.view, *venue.settings, managed_now(venue));
  }));
  window.on_normalize_venue_settings(venue_handler(context, [](api::MainWindow& shown, VenueContext& venue) {
    normalize_venue_settings(shown, venue.view, *venue.settings, managed_now(venue));
  }));
  window.on_start_venue(venue_handler(context, start_venue));
  window.on_stop_venue(venue_handler(context, stop_venue));
  // Written out instead of using venue_handler, because wake_refresh needs the shared pointer
  // itself to give the timer a weak one.
  window.on_main_page_changed([weak = std::weak_ptr<VenueContext>(context)](int page) {
    auto venue = weak.lock();
    if (!venue) return;
    auto shown = venue->window.upgrade();
    if (!shown) return;
    // Recorded before wake_refresh, which reads the page from here: on a turn to the venue page it
    // would otherwise still see the old page and leave the refresh resting. Leaving the page stops
    // nothing here; the next tick decides that.
    venue->page->turn_to(page);
    venue_page_changed(*shown, *venue, page);
    wake_refresh(*shown, venue);
  });
  window.on_check_venue_running(venue_handler(context, clear_venue_starting));
  window.on_export_venue_record(venue_handler(context, export_venue_record));
  window.on_open_venue_record(venue_handler(context, open_venue_record));
  window.on_save_venue_key(
      venue_handler(context, [](api::MainWindow& shown, VenueContext& venue, int service, const std::string& key) {
        save_venue_personal_key(shown, venue.requests, service, key);
      }));
}

}  // namespace

VenueController::VenueController(std::shared_ptr<VenueContext> context) : context_(std::move(context)) {}

VenueController::~VenueController() {
  // The timer goes first, so no tick can start while the context is being released. Resetting it
  // explicitly also stops it when a callback further up the stack still holds the context.
  context_->refresh.reset();
  context_.reset();
}

// The qualified name is needed: unqualified, it would find this member function instead of the
// free one.
Status VenueController::sync_venue_history() { return app::venue::sync_venue_history(*context_); }

std::function<void()> VenueController::stop_action() const {
  return [context = std::weak_ptr<VenueContext>(context_)] {
    auto strong = context.lock();
    if (!strong) return;
    if (auto window = strong->window.upgrade()) stop_venue(*window, *strong);
  };
}

Result<std::unique_ptr<VenueController>, std::string> spawn_venue_catalog(VenueControllerParts parts) {
  api::MainWindow& window = *parts.window;
  // Installed before either worker starts, so it is in place even when the spawn fails. It holds
  // its own copy of the requests, as the originals are moved into the context further down.
  window.on_recharge_or_sign_in(window::window_guarded(parts.window, [requests = parts.requests](api::MainWindow& shown) {
    open_recharge_or_sign_in(shown, requests);
  }));

  auto catalog = spawn_venue_catalog_worker(std::move(parts.gather_catalog), parts.catalog_refresh,
                                            std::move(parts.catalog_device_changes));
  if (!catalog) return fail(std::move(catalog.error()));
  // A failure here releases the catalog worker with `catalog`.
  auto session = spawn_venue_session_worker(std::move(parts.worker));
  if (!session) return fail(std::move(session.error()));

  auto context = std::make_shared<VenueContext>();
  // Copied, not moved: `parts` must keep its strong pointer because `window` refers to the same
  // object until the function returns.
  context->window = api::MainWindowWeak(parts.window);
  context->settings = std::move(parts.settings);
  context->keys = std::move(parts.keys);
  context->personal_mode = std::move(parts.personal_mode);
  context->history = std::move(parts.history);
  context->records = std::move(parts.records);
  context->account_snapshot = std::move(parts.account_snapshot);
  context->access = std::move(parts.access);
  context->provider_factory = std::move(parts.provider_factory);
  context->downloads = std::move(parts.downloads);
  context->toast = std::move(parts.toast);
  context->requests = std::move(parts.requests);
  context->view.activity = std::move(parts.activity);
  context->view.workspace = std::move(parts.workspace);
  context->page = std::move(parts.page);
  context->session = std::move(*session);
  context->catalog_results.emplace(std::move(catalog->results));
  context->catalog = std::move(catalog->worker);

  const bool managed = managed_now(*context);
  {
    // The lock ends with this block, before handlers are installed that lock the same mutex
    // themselves.
    std::lock_guard lock(context->settings->mutex);
    build_venue_view(window, context->view, context->settings->settings, managed);
  }
  install_venue_handlers(window, context);
  context->timers = parts.timers;
  // Started whatever page is shown. If that is not the venue page and no run is active, the first
  // tick, 150 ms later, puts the refresh to rest.
  start_refresh(context);
  return std::make_unique<VenueController>(std::move(context));
}

}  // namespace kelvra::app::venue
