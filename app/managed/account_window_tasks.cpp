/*
 * Runs the window's account work in the background: profile refreshes at startup, by timer, on
 * request and during a meeting, the node check and the sign-out. A handler starts a task through
 * run_ui_worker and finishes in a callback that gets the window. AccountState holds what the tasks
 * share: account_epoch, raised by a sign-out, lets a callback recognise an outdated result, and
 * the in-flight flags keep a second task of the same kind from starting. The tick functions may be
 * called often, as they decide themselves whether work is due.
 */
#include "app/managed/account_window_tasks.h"

#include "app/account/account_queries.h"
#include "app/account/account_texts.h"
#include "app/account/profile_fetch.h"
#include "app/account/sign_out.h"
#include "app/managed/account_card.h"
#include "app/managed/node_indication.h"
#include "app/managed/route_probe.h"
#include "app/window/ui_worker.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {
namespace {

using account::Profile;

constexpr const char* account_check_failed = "账户校验失败，请重试";
constexpr const char* service_not_configured = "Kelvra 服务端尚未配置";
constexpr const char* syncing = "正在同步账户与账单…";
constexpr const char* signed_out_message = "已退出登录";

// The account to show after a refresh: the state's own copy when it holds
// the same user (it is at least as recent), else the result.
void apply_refresh(const AccountWindow& account, api::MainWindow& window, const Profile& refreshed) {
  auto snapshot = account::account_snapshot(*account.service);
  if (snapshot && snapshot->user.id == refreshed.user.id) {
    account.show_account(window, snapshot);
  } else {
    account.show_account(window, refreshed);
  }
}

// A task that refreshes the profile on the worker's own service copy.
auto refresh_task(const AccountWindow& account) {
  // The service is captured by value, so the task does not reach into AccountWindow. A coroutine
  // lambda keeps its captures in the closure, which therefore has to outlive the coroutine.
  return [service = *account.service]() -> boost::asio::awaitable<Result<Profile>> {
    co_return co_await account::refresh_profile(service);
  };
}

// What the node check is made for; together with the user it tells whether an earlier check still
// applies.
struct PageService {
  std::string mode;
  api::ProviderKind service = api::ProviderKind::DoubaoAst;
};

PageService page_service(const AccountWindow& account) {
  // Every page other than the venue's counts as "meeting", so the active node is still shown
  // there.
  if (account.page->is(api::MainPage::Venue)) return {"venue", account.venue_activity->service};
  return {"meeting", meeting_service(account)};
}

}  // namespace

api::ProviderKind meeting_service(const AccountWindow& account) {
  return account.selected_service ? account.selected_service->get() : api::ProviderKind::DoubaoAst;
}

// Managed access is the default when no personal-mode setting is attached.
bool managed_access(const AccountWindow& account) { return !account.personal_mode || !account.personal_mode->get(); }

void start_account_refresh_at_startup(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (!account->service) {
    window.set_account_check_pending(false);
    return;
  }
  window.set_account_check_pending(true);
  // Read before the task starts; a sign-out during the request raises the epoch, and the callback
  // then finds a difference.
  const auto epoch = account->state->account_epoch.load();
  window::run_ui_worker(account->dispatcher, account->window, refresh_task(*account),
                [account, epoch](api::MainWindow& window, Result<Profile> result) {
                  // Comes before the epoch test, or a sign-out in between would leave the check
                  // pending on screen.
                  window.set_account_check_pending(false);
                  if (account->state->account_epoch != epoch) return;
                  if (result) {
                    apply_refresh(*account, window, *result);
                    window.set_account_message("");
                  } else if (result.error().user_text != account::texts::sign_in_first) {
                    // Reached for errors other than sign_in_first: having nobody signed in at
                    // startup is no failure to report.
                    window.set_account_message(result.error().user_text);
                  }
                });
}

void poll_account(const std::shared_ptr<AccountWindow>& account, api::MainWindow& /*window*/) {
  // exchange tests and claims the flag in one step. The service is tested first, so the flag is
  // not claimed on a path that has no callback to release it.
  if (!account->service || account->state->account_poll_in_flight.exchange(true)) return;
  // Taken at the start of the poll, so a failed one also waits out the interval before the next.
  account->state->last_poll = account->clock->steady_now();
  const auto epoch = account->state->account_epoch.load();
  window::run_ui_worker(account->dispatcher, account->window, refresh_task(*account),
                [account, epoch](api::MainWindow& window, Result<Profile> result) {
                  // Released before the epoch test; an outdated result that returned first would
                  // block later polls.
                  account->state->account_poll_in_flight = false;
                  if (account->state->account_epoch != epoch) return;
                  if (result) {
                    apply_refresh(*account, window, *result);
                    window.set_account_message("");
                  } else {
                    // A failed poll also changes the start button, unlike a failed startup refresh
                    // or sync, which only leave a message.
                    account->meeting.offer_start(window, {account_check_failed, api::StartLook::Start});
                    window.set_account_message(result.error().user_text);
                  }
                });
}

void sync_account(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (!account->service) {
    window.set_account_message(service_not_configured);
    return;
  }
  window.set_account_message(syncing);
  const auto epoch = account->state->account_epoch.load();
  auto task = [account, epoch, service = *account->service]() -> boost::asio::awaitable<Result<Profile>> {
    auto result = co_await account::refresh_profile(service);
    if (result) {
      // The early update: the state's copy as soon as it is in.
      api::post_update(*account->dispatcher, account->window,
                       [account, epoch, user = result->user.id](api::MainWindow& window) {
                         // This update and the final callback are delivered separately, and a
                         // sign-out may fall before either, so each tests the epoch itself.
                         if (account->state->account_epoch != epoch) return;
                         auto snapshot = account::account_snapshot(*account->service);
                         if (snapshot && snapshot->user.id == user) account->show_account(window, snapshot);
                       });
    }
    co_return result;
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch](api::MainWindow& window, Result<Profile> result) {
                  if (account->state->account_epoch != epoch) return;
                  if (result) {
                    apply_refresh(*account, window, *result);
                    window.set_account_message("");
                  } else {
                    window.set_account_message(result.error().user_text);
                  }
                });
}

void account_refresh_tick(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (!account->meeting.running() || !managed_access(*account)) {
    window.set_live_usage_text("");
    return;
  }
  // Has its own flag, so a poll under way does not hold back the usage refresh, nor the other way
  // round.
  if (!account->service || account->state->usage_refresh_in_flight.exchange(true)) return;
  window::run_ui_worker(account->dispatcher, account->window, refresh_task(*account),
                [account](api::MainWindow& window, Result<Profile> result) {
                  account->state->usage_refresh_in_flight = false;
                  // Asked again because the meeting may have ended or the access mode changed
                  // during the request. Errors are dropped without a message here, and a later
                  // tick tries again.
                  if (!account->meeting.running() || !managed_access(*account)) return;
                  if (result) apply_refresh(*account, window, *result);
                });
}

// Starts a period of faster polling for the current user. Without a snapshot the user is empty,
// which account_poll_tick takes as no watch. Clearing last_poll makes the next poll due at once.
void watch_recharge(AccountWindow& account) {
  auto snapshot = account.service ? account::account_snapshot(*account.service) : std::nullopt;
  account.state->recharge_user = snapshot ? snapshot->user.id : "";
  account.state->recharge_watch_end = account.clock->steady_now() + recharge_watch;
  account.state->last_poll.reset();
}

void account_poll_tick(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (!account->service) return;
  auto snapshot = account::account_snapshot(*account->service);
  // Goes on when only one side is signed in, so a card that still shows a user without a snapshot
  // gets polled too.
  if (!account->shown->signed_in && !snapshot) return;
  const std::string user = snapshot ? snapshot->user.id : "";
  const auto now = account->clock->steady_now();
  auto& state = *account->state;
  std::chrono::seconds interval = account_poll_interval;
  // While the watch lasts, polling continues even during a meeting, so a top-up can show up soon.
  if (!state.recharge_user.empty() && state.recharge_user == user && now < state.recharge_watch_end) {
    interval = recharge_poll_interval;
  } else {
    // Once the time is over or the user differs, the watch ends for good and is not resumed if
    // that user returns. A running meeting then gets no polls from here.
    state.recharge_user.clear();
    if (account->meeting.running()) return;
  }
  if (!state.last_poll || now - *state.last_poll >= interval) poll_account(account, window);
}

void node_check_tick(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (!account->service) return;
  auto user = account::signed_in_user(*account->service);
  if (!user || !account->shown->signed_in) {
    window.set_active_node_index(0);
    window.set_node_check_running(false);
    return;
  }
  const auto [mode, kind] = page_service(*account);
  // Updated on each tick for a signed-in user, before the tests that may rule out a new probe.
  window.set_active_node_index(node_index(node_in_use_for(*account->service, kind, mode)));

  const session::ShownPage& page = *account->page;
  if (account->meeting.running() || account->venue_running() || !managed_access(*account) ||
      (!page.is(api::MainPage::Meeting) && !page.is(api::MainPage::Venue))) {
    return;
  }
  auto& state = *account->state;
  const auto now = account->clock->steady_now();
  const auto& key = state.node_check_key;
  // A probe is skipped only if user, service and mode all match and the interval has not passed; a
  // change in any of them makes a new one due at once.
  if (key && key->user == *user && key->service == kind && key->mode == mode &&
      now - key->started_at < node_check_interval) {
    return;
  }
  // Returns before the key is written. A check due while another is in flight therefore stays due
  // for a later tick.
  if (state.node_check_in_flight.exchange(true)) return;
  state.node_check_key = NodeCheckKey{*user, kind, mode, now};
  window.set_node_check_running(true);
  window.set_node_check_failed(false);
  auto task = [service_copy = *account->service, kind = kind, mode = mode]() -> boost::asio::awaitable<Status> {
    co_return co_await probe_route_with_timeout(service_copy, kind, mode);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, checked = *state.node_check_key](api::MainWindow& window, Status result) {
                  account->state->node_check_in_flight = false;
                  auto now_user = account::signed_in_user(*account->service);
                  // The page or service may have changed while the probe ran. Its result speaks
                  // only for the key it started with, so any other combination drops it.
                  const auto [mode, service] = page_service(*account);
                  if (now_user && !(*now_user == checked.user)) return;
                  if (mode != checked.mode || service != checked.service) return;
                  window.set_node_check_running(false);
                  window.set_node_check_failed(!result.ok());
                });
}

void request_sign_out(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  auto& state = *account->state;
  if (account->cancel_pending_start) account->cancel_pending_start(window);
  state.recharge_user.clear();
  state.last_poll.reset();
  // Raised before the sign-out request starts, which makes refreshes already under way void. The
  // value kept is the new one, so this call's own callback still matches.
  const auto epoch = ++state.account_epoch;
  ++state.link_generation;
  state.sign_in.sms_pending = state.sign_in.google_link_pending = false;
  {
    // The two mutexes are taken in separate blocks, so they are never held together here.
    std::lock_guard lock(state.slots_mutex);
    state.link_challenge.reset();
    state.google_link_cancel.reset();
    state.phone_link_cancel.reset();
  }
  {
    std::lock_guard lock(state.recharge_mutex);
    state.recharge_link_cache.reset();
  }
  session::send_stop_command(account->commands, api::MeetingDirection::Speak);
  send_stop_command(account->commands, api::MeetingDirection::Listen);
  account->meeting.session_ended(window, session::MeetingEnd::SignedOut);
  window.set_google_link_pending(false);
  window.set_sms_pending(false);
  window.set_sign_in_dialog_open(false);
  window.set_sign_in_dialog_mode(api::mode_number(api::SignInDialogMode::SignIn));
  show_recharge_url(window, *account->shown, "");
  if (account->venue_running() && account->stop_venue) account->stop_venue();
  // The clean-up above is local and happens without a service as well; only the request below
  // needs one.
  if (!account->service) return;

  auto task = [service = *account->service]() -> boost::asio::awaitable<Status> {
    co_return co_await account::sign_out(service);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch](api::MainWindow& window, Status result) {
                  // A second sign-out requested meanwhile makes this one void.
                  if (account->state->account_epoch != epoch) return;
                  // Raised a second time to void refreshes that began while the sign-out was
                  // running.
                  ++account->state->account_epoch;
                  auto snapshot = account::account_snapshot(*account->service);
                  // The state decides, not the result: with the snapshot gone the card turns
                  // signed out even after an error, which then appears as a notice. If the
                  // snapshot is still there after an error, the account settings open with the
                  // message.
                  if (!snapshot) {
                    account->show_account(window, std::nullopt);
                    if (result) {
                      window.set_account_message(signed_out_message);
                    } else {
                      window.set_notice_text(result.error().user_text);
                    }
                  } else if (!result) {
                    window.set_settings_page(api::page_number(api::SettingsPage::Account));
                    window.set_settings_open(true);
                    window.set_account_message(result.error().user_text);
                  }
                });
}

}  // namespace kelvra::app::managed
