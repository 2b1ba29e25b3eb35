#pragma once

// The window's account work that runs in the background: the refresh at
// start-up, polls, the sync the user asks for, the usage refresh beside a
// managed session, the node check, and sign-out. Each action and tick is a
// plain function for the UI thread; its task runs on a worker thread
// (run_ui_worker) and only its continuation, back on the UI thread,
// touches the window, and only while no sign-out has happened since the
// action was accepted (account_epoch).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "api/main_window.h"
#include "api/main_window_weak.h"
#include "api/provider_kind.h"
#include "api/ui_dispatcher.h"
#include "app/account/account_service.h"
#include "app/account/cancel_signal.h"
#include "app/account/shown_account.h"
#include "app/account/signin/sign_in_capabilities.h"
#include "app/session/guarded.h"
#include "app/session/meeting_actions.h"
#include "app/session/session_commands.h"
#include "app/session/shown_page.h"
#include "app/session/venue_activity.h"
#include "base/clock.h"
#include "platform/url_opener.h"

namespace kelvra::app::managed {

// Shows an account, or the signed-out view for none, with the access mode,
// service and keys it reads itself; the controller fills it.
using AccountViewSeam = std::function<void(api::MainWindow&, const std::optional<account::Profile>&)>;

// The last node check started.
struct NodeCheckKey {
  account::AccountIdentity user;
  api::ProviderKind service = api::ProviderKind::DoubaoAst;
  std::string mode;
  std::chrono::steady_clock::time_point started_at;
};

// The sign-in and linking requests under way, and whether the service
// offers sign-in by code: the sign-in actions' own facts, which the window
// shows. UI thread only.
struct SignInProgress {
  bool sms_pending = false;          // a code is being sent or checked
  bool browser_pending = false;      // a browser sign-in waits for its answer
  bool google_link_pending = false;  // a Google account link waits for its answer
  bool sms_offered = false;          // the service's last answer offered codes
  int resend_seconds = 0;            // until another code may be asked for
};

// Window-side account state shared by the handlers. Counters and flags are
// atomic (workers never touch them but through their continuations); the
// records are for the UI thread only.
struct WindowAccountState {
  std::atomic<std::uint64_t> account_epoch = 0;
  std::atomic<std::uint64_t> link_generation = 0;
  std::atomic<bool> account_poll_in_flight = false;
  std::atomic<bool> usage_refresh_in_flight = false;
  std::atomic<bool> node_check_in_flight = false;

  // Account polling: the user of the last recharge request and the end of
  // its 900 s watch, and when the last poll started.
  std::string recharge_user;
  std::chrono::steady_clock::time_point recharge_watch_end;
  std::optional<std::chrono::steady_clock::time_point> last_poll;

  std::optional<NodeCheckKey> node_check_key;

  SignInProgress sign_in;

  // Set by cancel_sign_in, cleared when a new verify or browser sign-in
  // starts, read and cleared by that task's result.
  std::atomic<bool> sms_sign_in_cancelled = false;
  std::atomic<bool> google_sign_in_cancelled = false;

  // The challenges of the last codes sent and the cancel ends of the
  // running requests; held only while reading or replacing them.
  std::mutex slots_mutex;
  std::optional<std::string> sign_in_challenge;
  std::optional<std::string> link_challenge;
  std::optional<account::CancelSender> sms_sign_in_cancel;
  std::optional<account::CancelSender> google_sign_in_cancel;
  std::optional<account::CancelSender> phone_link_cancel;
  std::optional<account::CancelSender> google_link_cancel;

  // The last recharge link opened.
  std::mutex recharge_mutex;
  std::optional<account::RechargeLink> recharge_link_cache;
};

// What the handlers work with; lives as long as the window.
struct AccountWindow {
  explicit AccountWindow(session::SessionCommands commands) : commands(std::move(commands)) {}

  std::optional<account::AccountService> service;  // none: no account service configured
  std::shared_ptr<api::UiDispatcher> dispatcher;
  api::MainWindowWeak window;
  AccountViewSeam show_account;
  session::SessionCommands commands;
  const Clock* clock = &Clock::system();
  std::shared_ptr<platform::UrlOpener> opener;  // the user's browser
  std::shared_ptr<WindowAccountState> state = std::make_shared<WindowAccountState>();
  // What the account card shows; its view writes it (account_view_seam).
  std::shared_ptr<account::ShownAccount> shown = std::make_shared<account::ShownAccount>();
  // Ends a venue run at sign-out; empty without a venue page.
  std::function<void()> stop_venue{};
  // Drops a meeting start that waits for its audio; empty: none to drop.
  std::function<void(api::MainWindow&)> cancel_pending_start{};
  session::MeetingActions meeting;
  // The program's own cells: the meeting's service, and the user's own keys
  // (true) or the managed service. None: Doubao, managed.
  std::shared_ptr<session::Guarded<api::ProviderKind>> selected_service{};
  std::shared_ptr<session::Guarded<bool>> personal_mode{};
  // Asked of the venue; empty: no venue runs.
  std::function<bool()> venue_running = [] { return false; };
  // The venue's service as its view shows it, and the main page the window
  // shows: the node check follows the page's service.
  std::shared_ptr<const session::VenueActivity> venue_activity = std::make_shared<session::VenueActivity>();
  std::shared_ptr<const session::ShownPage> page = std::make_shared<session::ShownPage>();
};

// The meeting's service and whether the managed service is in use, from the
// program's cells.
api::ProviderKind meeting_service(const AccountWindow& account);
bool managed_access(const AccountWindow& account);

inline constexpr std::chrono::seconds account_poll_interval{30};
inline constexpr std::chrono::seconds recharge_poll_interval{5};
inline constexpr std::chrono::seconds recharge_watch{900};
inline constexpr std::chrono::seconds node_check_interval{30};

// Start-up: the first profile refresh, with account_check_pending set
// until its result arrives.
void start_account_refresh_at_startup(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

// One poll at a time.
void poll_account(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

void sync_account(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

// The 5 s tick: refreshes while a managed meeting session runs, else only
// empties the live usage text.
void account_refresh_tick(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

// The polling part of the 1 s account card tick: every 30 s outside
// meeting sessions, every 5 s for 900 s after a recharge page was opened.
void account_poll_tick(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

// Notes a recharge request of the signed-in user, so polling speeds up
// from the next tick.
void watch_recharge(AccountWindow& account);

// The 250 ms node check tick: writes the node indication and starts a
// route probe when the user, service or mode changed or 30 s passed.
void node_check_tick(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

// Resets the window, stops both directions and, with a service, signs out.
void request_sign_out(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

}  // namespace kelvra::app::managed
