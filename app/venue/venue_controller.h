#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "api/main_window_weak.h"
#include "api/ui_timers.h"
#include "app/account/account_snapshot.h"
#include "app/history/records_page.h"
#include "app/history/session_archive.h"
#include "app/window/toast.h"
#include "app/session/guarded.h"
#include "app/session/meeting_actions.h"
#include "app/session/meeting_session.h"
#include "app/session/session_access.h"
#include "app/session/shown_page.h"
#include "app/session/venue_activity.h"
#include "app/store/shared_settings.h"
#include "app/venue/venue_catalog_worker.h"
#include "app/venue/venue_view_state.h"
#include "app/venue/venue_worker.h"
#include "base/result.h"
#include "base/timings.h"
#include "providers/provider_factory.h"

namespace kelvra::app::venue {

// What the venue controller is built from. The shared records are the
// program's own, shared with the meeting handlers.
// What the venue page asks of the program's other parts, set by the main
// routine; an empty one leaves that part alone. UI thread.
struct VenueRequests {
  std::function<void()> stop_meeting{};  // as the meeting's stop control does
  session::MeetingActions meeting{};
  std::function<void()> sync_account{};
  std::function<void()> poll_account{};
  std::function<void()> open_recharge{};
  std::function<void()> prepare_sign_in{};
  // Whether the account card shows a signed-in account.
  std::function<bool()> signed_in = [] { return false; };
  // Whether the meeting's audio setup holds the audio (prepares it, or the
  // user has its guide open): no venue starts meanwhile.
  std::function<bool()> audio_held = [] { return false; };
  // What the window says of a sound server in trouble ("声音服务器未运行"),
  // empty while it answers.
  std::function<std::string_view()> sound_server_trouble = [] { return std::string_view(); };
  std::function<void(const std::string& id)> open_record{};
  // Saves as the key dialog does and says how that ended.
  std::function<api::KeySaveState(int service, const std::string& key)> save_personal_key{};
};

struct VenueControllerParts {
  // Where the venue says whether it runs; the program's.
  std::shared_ptr<session::VenueActivity> activity = std::make_shared<session::VenueActivity>();
  // The Qwen workspace as the window shows it; the program's.
  std::shared_ptr<const session::ShownWorkspace> workspace = std::make_shared<const session::ShownWorkspace>();
  // The main page the window shows; the program's, recorded by the one
  // handler of main_page_changed, the venue's.
  std::shared_ptr<session::ShownPage> page = std::make_shared<session::ShownPage>();
  std::shared_ptr<api::MainWindow> window;
  api::UiTimers* timers = nullptr;  // the window's; outlives the controller
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys;
  std::shared_ptr<session::Guarded<bool>> personal_mode;  // true: the user's own keys
  std::shared_ptr<history::SharedSessionHistory> history;  // none: the history folder was unusable
  // The records page's search, which a rebuild of its lists keeps.
  std::shared_ptr<const history::RecordSelection> records = std::make_shared<history::RecordSelection>();
  account::AccountSnapshot account_snapshot;               // empty: no account service
  std::shared_ptr<session::SessionAccess> access;          // none: no account service
  session::ProviderFactory provider_factory = session::default_provider_factory();
  // The folder exports go to (downloads_dir), asked at each export.
  std::function<Result<std::filesystem::path>()> downloads;
  std::shared_ptr<window::Toast> toast{};  // the window's
  // One device catalog; runs on "kelvra-venue-catalog" and may block there.
  workers::VenueCatalogGathering gather_catalog;
  std::chrono::milliseconds catalog_refresh = Timings::defaults().venue_catalog_refresh;
  std::shared_ptr<const audio::DeviceChanges> catalog_device_changes{};  // none: refresh every time
  VenueWorkerOptions worker;
  VenueRequests requests{};
};

// The state the venue handlers and the refresh share. The window, the view
// state and the catalog receiver are for the UI thread only; the shared
// records carry their own locks. Members are released in reverse order:
// the catalog worker is joined before the venue worker.
struct VenueContext {
  api::MainWindowWeak window;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys;
  std::shared_ptr<session::Guarded<bool>> personal_mode;
  std::shared_ptr<history::SharedSessionHistory> history;
  std::shared_ptr<const history::RecordSelection> records = std::make_shared<history::RecordSelection>();
  account::AccountSnapshot account_snapshot;
  std::shared_ptr<session::SessionAccess> access;
  session::ProviderFactory provider_factory;
  std::function<Result<std::filesystem::path>()> downloads;
  std::shared_ptr<window::Toast> toast{};
  VenueRequests requests{};
  // The program's copy of the main page, which the page handler records.
  std::shared_ptr<session::ShownPage> page = std::make_shared<session::ShownPage>();
  VenueViewState view;
  // The refresh's copies of the shared settings and keys, taken again only
  // when they differ.
  store::Settings settings_copy;
  providers::EnvProviderKeys keys_copy;
  std::unique_ptr<VenueSessionHandle> session;
  std::optional<Receiver<workers::VenueCatalogResult>> catalog_results;
  std::unique_ptr<VenueCatalogWorker> catalog;
};

// The venue page's controller, kept by the main routine until exit. The
// window's venue handlers hold it only weakly: once it is dropped they do
// nothing. Dropping it stops the refresh, joins the catalog worker, then
// stops and joins the venue worker.
class VenueController {
 public:
  VenueController(std::shared_ptr<VenueContext> context, std::unique_ptr<api::UiTimer> refresh);
  ~VenueController();
  VenueController(const VenueController&) = delete;
  VenueController& operator=(const VenueController&) = delete;

  // At exit, after the meeting session has ended: stops the run and brings
  // its history record up to date (closed once the run has ended).
  Status sync_venue_history();

  VenueContext& context() { return *context_; }
  // The stop button's action, which does nothing once the controller is gone.
  std::function<void()> stop_action() const;

 private:
  std::shared_ptr<VenueContext> context_;
  std::unique_ptr<api::UiTimer> refresh_;
};

// Starts the catalog worker and the venue worker, shows the venue page once,
// installs the venue callbacks' handlers and the 150 ms refresh. UI thread.
// The system's text when a worker cannot be started (nothing is left
// running then).
Result<std::unique_ptr<VenueController>, std::string> spawn_venue_catalog(VenueControllerParts parts);

}  // namespace kelvra::app::venue
