#include "app/managed/sign_in_actions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/account/account_messages.h"
#include "app/account/sign_in_texts.h"
#include "app/account/sign_out.h"
#include "app/account/signin/google_sign_in.h"
#include "app/account/signin/phone_binding.h"
#include "app/account/signin/sign_in_capabilities.h"
#include "app/account/signin/sms_sign_in.h"
#include "app/managed/managed_texts.h"
#include "app/managed/phone_number.h"
#include "app/window/ui_worker.h"
#include "base/unicode_text.h"

namespace kelvra::app::managed {
namespace {

using account::CancelSender;
using account::CancelSignal;
using account::Profile;
using account::SmsSendResponse;
using Slot = std::optional<CancelSender> WindowAccountState::*;

constexpr const char* invalid_phone = "请输入有效的手机号";
constexpr const char* code_first = "请先获取验证码";
constexpr const char* invalid_code = "请输入 6 位数字验证码";
constexpr const char* sending_code = "正在发送验证码…";
constexpr const char* verifying = "正在验证…";
constexpr const char* binding = "正在绑定…";
constexpr const char* waiting_for_browser = "正在等待系统浏览器授权…";
constexpr const char* signed_in_message = "登录成功";
constexpr const char* phone_linked = "已绑定手机号";
constexpr const char* google_linked = "已绑定 Google 账号";
constexpr std::uint64_t resend_cap_seconds = 3600;

enum class CodeKind { SignIn, Link };

// Each flag is kept in the account state and shown by the window.
void show_sms_pending(WindowAccountState& state, api::MainWindow& window, bool pending) {
  state.sign_in.sms_pending = pending;
  window.set_sms_pending(pending);
}
void show_browser_pending(WindowAccountState& state, api::MainWindow& window, bool pending) {
  state.sign_in.browser_pending = pending;
  window.set_browser_sign_in_pending(pending);
}
void show_google_link_pending(WindowAccountState& state, api::MainWindow& window, bool pending) {
  state.sign_in.google_link_pending = pending;
  window.set_google_link_pending(pending);
}

// A fresh cancel signal whose sending end replaces (and so drops) the one
// in `slot`.
CancelSignal arm(WindowAccountState& state, Slot slot) {
  auto cancel = account::make_cancel_signal();
  std::lock_guard lock(state.slots_mutex);
  state.*slot = std::move(cancel.sender);
  return std::move(cancel.receiver);
}

void release(WindowAccountState& state, Slot slot) {
  std::lock_guard lock(state.slots_mutex);
  (state.*slot).reset();
}

// Sends true on the slot's end and drops it; whether it held one.
bool cancel_slot(WindowAccountState& state, Slot slot) {
  std::optional<CancelSender> sender;
  {
    std::lock_guard lock(state.slots_mutex);
    sender.swap(state.*slot);
  }
  if (!sender) return false;
  account::cancel_and_drop(std::move(*sender));
  return true;
}

std::optional<std::string> read_challenge(WindowAccountState& state, std::optional<std::string> WindowAccountState::*slot) {
  std::lock_guard lock(state.slots_mutex);
  return state.*slot;
}

void store_challenge(WindowAccountState& state, std::optional<std::string> WindowAccountState::*slot,
                     std::optional<std::string> challenge) {
  std::lock_guard lock(state.slots_mutex);
  state.*slot = std::move(challenge);
}

void show_code_sent(SignInProgress& progress, api::MainWindow& window, const SmsSendResponse& sent, CodeKind kind) {
  progress.resend_seconds = static_cast<int>(std::min(sent.resend_after_seconds, resend_cap_seconds));
  window.set_sms_resend_seconds(progress.resend_seconds);
  if (sent.send_state == "unknown") {
    window.set_sms_message(
        fmt::format("发送状态未知；若已收到验证码可直接输入，否则 {} 秒后重试", sent.resend_after_seconds));
    return;
  }
  const auto minutes = std::max<std::uint64_t>(1, sent.expires_in_seconds / 60);
  const std::string phone = shown_text(sent.phone_masked, account::profile_word_characters_max);
  window.set_sms_message(kind == CodeKind::SignIn ? fmt::format("验证码已发送至 {}，{} 分钟内有效", phone, minutes)
                                                  : fmt::format("绑定验证码已发送至 {}，{} 分钟内有效", phone, minutes));
}

// Signs a session out again whose sign-in came too late; the outcome is
// not shown.
void revoke_sign_in(const std::shared_ptr<AccountWindow>& account) {
  auto task = [service = *account->service]() -> boost::asio::awaitable<Status> {
    co_return co_await account::sign_out(service);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task), [](api::MainWindow&, Status) {});
}

// The result of a sign-in: shown while no sign-out happened meanwhile and
// the user did not cancel; a success that is not shown is revoked.
void apply_late_sign_in(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window,
                        std::uint64_t epoch, std::atomic<bool>& cancelled, const Result<Profile>& result,
                        bool sms) {
  auto& state = *account->state;
  auto show_text = [&](const std::string& text) {
    if (sms) {
      window.set_sms_message(text);
    } else {
      window.set_account_message(text);
    }
  };
  if (state.account_epoch != epoch) {
    if (result) revoke_sign_in(account);
    return;
  }
  if (cancelled.exchange(false)) {
    if (result) revoke_sign_in(account);
    show_text(account::texts::sign_in_cancelled);
    return;
  }
  if (!result) {
    show_text(result.error().user_text);
    return;
  }
  window.set_sign_in_dialog_open(false);
  window.set_account_message(signed_in_message);
  if (sms) {
    store_challenge(state, &WindowAccountState::sign_in_challenge, std::nullopt);
    window.set_sms_message("");
  }
  account->show_account(window, *result);
}

// The phone number typed, or empty after showing why not.
std::string typed_phone(api::MainWindow& window, const std::string& country_code, const std::string& number) {
  auto phone = compose_phone_number(country_code, number);
  if (!phone_number_valid(phone)) {
    window.set_sms_message(invalid_phone);
    return {};
  }
  return phone;
}

// The kept challenge and the typed code, or none after showing why not.
std::optional<std::pair<std::string, std::string>> typed_code(WindowAccountState& state, api::MainWindow& window,
                                                              std::optional<std::string> WindowAccountState::*slot,
                                                              const std::string& typed) {
  auto challenge = read_challenge(state, slot);
  if (!challenge) {
    window.set_sms_message(code_first);
    return std::nullopt;
  }
  auto code = six_digit_code(typed);
  if (code.empty()) {
    window.set_sms_message(invalid_code);
    return std::nullopt;
  }
  return std::pair{std::move(*challenge), std::move(code)};
}

// Sends a sign-in or link code to the typed number and shows the outcome;
// a link result is dropped once a newer linking action has begun.
void send_code(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window, CodeKind kind,
               const std::string& country_code, const std::string& number) {
  if (!account->service) {
    window.set_sms_message(texts::service_unavailable);
    return;
  }
  auto phone = typed_phone(window, country_code, number);
  if (phone.empty()) return;
  auto& state = *account->state;
  const bool link = kind == CodeKind::Link;
  const Slot slot = link ? &WindowAccountState::phone_link_cancel : &WindowAccountState::sms_sign_in_cancel;
  const auto generation = link ? ++state.link_generation : 0;
  auto cancel = arm(state, slot);
  show_sms_pending(state, window, true);
  window.set_sms_message(sending_code);
  const auto epoch = state.account_epoch.load();
  auto task = [service = *account->service, phone = std::move(phone), cancel = std::move(cancel),
               link]() -> boost::asio::awaitable<Result<SmsSendResponse>> {
    if (link) co_return co_await account::send_bind_sms_code(service, phone, cancel);
    co_return co_await account::send_sms_code(service, phone, cancel);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch, generation, slot, kind](api::MainWindow& window, Result<SmsSendResponse> result) {
                  auto& state = *account->state;
                  const bool link = kind == CodeKind::Link;
                  if (link && state.link_generation != generation) return;
                  release(state, slot);
                  show_sms_pending(state, window, false);
                  if (state.account_epoch != epoch) return;
                  if (!result) {
                    window.set_sms_message(result.error().user_text);
                    return;
                  }
                  store_challenge(state, link ? &WindowAccountState::link_challenge : &WindowAccountState::sign_in_challenge,
                                  result->challenge_id);
                  show_code_sent(state.sign_in, window, *result, kind);
                });
}

bool linking_busy(const AccountWindow& account) {
  const SignInProgress& progress = account.state->sign_in;
  return progress.google_link_pending || progress.browser_pending || progress.sms_pending || !account.shown->signed_in;
}

}  // namespace

void prepare_sign_in(const std::shared_ptr<AccountWindow>& account, api::MainWindow& /*window*/) {
  if (!account->service) return;
  const auto epoch = account->state->account_epoch.load();
  auto task = [service = *account->service]() -> boost::asio::awaitable<Result<account::AuthCapabilities>> {
    co_return co_await account::fetch_sign_in_capabilities(service);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch](api::MainWindow& window, Result<account::AuthCapabilities> result) {
                  if (account->state->account_epoch != epoch || !result) return;
                  window.set_google_sign_in_available(result->google);
                  account->state->sign_in.sms_offered = result->sms;
                  window.set_sms_sign_in_available(result->sms);
                });
}

void send_sign_in_code(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window,
                       const std::string& country_code, const std::string& number) {
  const SignInProgress& progress = account->state->sign_in;
  if (progress.sms_pending || !progress.sms_offered) return;
  send_code(account, window, CodeKind::SignIn, country_code, number);
}

void verify_sign_in_code(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window, const std::string& code) {
  const SignInProgress& progress = account->state->sign_in;
  if (progress.sms_pending || !progress.sms_offered) return;
  if (!account->service) {
    window.set_sms_message(texts::service_unavailable);
    return;
  }
  auto& state = *account->state;
  auto typed = typed_code(state, window, &WindowAccountState::sign_in_challenge, code);
  if (!typed) return;
  state.sms_sign_in_cancelled = false;
  auto cancel = arm(state, &WindowAccountState::sms_sign_in_cancel);
  show_sms_pending(state, window, true);
  window.set_sms_message(verifying);
  const auto epoch = state.account_epoch.load();
  auto task = [service = *account->service, typed = std::move(*typed),
               cancel = std::move(cancel)]() -> boost::asio::awaitable<Result<Profile>> {
    co_return co_await account::verify_sms_code(service, typed.first, typed.second, cancel);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch](api::MainWindow& window, Result<Profile> result) {
                  auto& state = *account->state;
                  release(state, &WindowAccountState::sms_sign_in_cancel);
                  show_sms_pending(state, window, false);
                  apply_late_sign_in(account, window, epoch, state.sms_sign_in_cancelled, result, true);
                });
}

void sign_in_with_browser(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (!account->service) {
    window.set_account_message(texts::service_unavailable);
    return;
  }
  auto& state = *account->state;
  if (state.sign_in.browser_pending) return;
  state.google_sign_in_cancelled = false;
  auto cancel = arm(state, &WindowAccountState::google_sign_in_cancel);
  show_browser_pending(state, window, true);
  window.set_account_message(waiting_for_browser);
  const auto epoch = state.account_epoch.load();
  auto task = [service = *account->service, opener = account->opener,
               cancel = std::move(cancel)]() -> boost::asio::awaitable<Result<Profile>> {
    co_return co_await account::sign_in_with_google(service, *opener, cancel);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch](api::MainWindow& window, Result<Profile> result) {
                  auto& state = *account->state;
                  release(state, &WindowAccountState::google_sign_in_cancel);
                  show_browser_pending(state, window, false);
                  apply_late_sign_in(account, window, epoch, state.google_sign_in_cancelled, result, false);
                });
}

void cancel_sign_in(const std::shared_ptr<AccountWindow>& account, api::MainWindow& /*window*/) {
  auto& state = *account->state;
  state.sms_sign_in_cancelled = true;
  state.google_sign_in_cancelled = true;
  cancel_slot(state, &WindowAccountState::sms_sign_in_cancel);
  cancel_slot(state, &WindowAccountState::google_sign_in_cancel);
}

void open_phone_link(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (linking_busy(*account)) return;
  ++account->state->link_generation;
  window.set_settings_page(api::page_number(api::SettingsPage::Account));
  window.set_settings_open(true);
  window.set_sms_code("");
  window.set_sms_message("");
  window.set_sign_in_dialog_mode(api::mode_number(api::SignInDialogMode::LinkPhone));
  window.set_sign_in_dialog_open(true);
  prepare_sign_in(account, window);
}

void send_link_code(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window,
                    const std::string& country_code, const std::string& number) {
  const SignInProgress& progress = account->state->sign_in;
  if (progress.sms_pending || progress.google_link_pending || !progress.sms_offered) return;
  send_code(account, window, CodeKind::Link, country_code, number);
}

void confirm_phone_link(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window, const std::string& code) {
  const SignInProgress& progress = account->state->sign_in;
  if (progress.sms_pending || progress.google_link_pending) return;
  if (!account->service) {
    window.set_sms_message(texts::service_unavailable);
    return;
  }
  auto& state = *account->state;
  auto typed = typed_code(state, window, &WindowAccountState::link_challenge, code);
  if (!typed) return;
  const auto generation = ++state.link_generation;
  auto cancel = arm(state, &WindowAccountState::phone_link_cancel);
  show_sms_pending(state, window, true);
  window.set_sms_message(binding);
  const auto epoch = state.account_epoch.load();
  auto task = [service = *account->service, typed = std::move(*typed),
               cancel = std::move(cancel)]() -> boost::asio::awaitable<Result<Profile>> {
    co_return co_await account::verify_bind_sms_code(service, typed.first, typed.second, cancel);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch, generation](api::MainWindow& window, Result<Profile> result) {
                  auto& state = *account->state;
                  if (state.link_generation != generation) return;
                  release(state, &WindowAccountState::phone_link_cancel);
                  show_sms_pending(state, window, false);
                  if (state.account_epoch != epoch) return;
                  if (!result) {
                    window.set_sms_message(result.error().user_text);
                    return;
                  }
                  store_challenge(state, &WindowAccountState::link_challenge, std::nullopt);
                  window.set_sign_in_dialog_open(false);
                  window.set_sign_in_dialog_mode(api::mode_number(api::SignInDialogMode::SignIn));
                  window.set_sms_message("");
                  window.set_account_message(phone_linked);
                  account->show_account(window, *result);
                });
}

void link_google_account(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (linking_busy(*account)) return;
  if (!account->service) {
    window.set_account_message(texts::service_unavailable);
    return;
  }
  auto& state = *account->state;
  const auto generation = ++state.link_generation;
  auto cancel = arm(state, &WindowAccountState::google_link_cancel);
  show_google_link_pending(state, window, true);
  window.set_settings_page(api::page_number(api::SettingsPage::Account));
  window.set_settings_open(true);
  window.set_sign_in_dialog_mode(api::mode_number(api::SignInDialogMode::LinkGoogle));
  window.set_sign_in_dialog_open(true);
  window.set_account_message(waiting_for_browser);
  const auto epoch = state.account_epoch.load();
  auto task = [service = *account->service, opener = account->opener,
               cancel = std::move(cancel)]() -> boost::asio::awaitable<Result<Profile>> {
    co_return co_await account::bind_google_account(service, *opener, cancel);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch, generation](api::MainWindow& window, Result<Profile> result) {
                  auto& state = *account->state;
                  if (state.link_generation != generation) return;
                  release(state, &WindowAccountState::google_link_cancel);
                  show_google_link_pending(state, window, false);
                  if (state.account_epoch != epoch) return;
                  if (!result) {
                    window.set_account_message(result.error().user_text);
                    return;
                  }
                  window.set_sign_in_dialog_open(false);
                  window.set_sign_in_dialog_mode(api::mode_number(api::SignInDialogMode::SignIn));
                  window.set_account_message(google_linked);
                  account->show_account(window, *result);
                });
}

void cancel_account_link(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  auto& state = *account->state;
  ++state.link_generation;
  store_challenge(state, &WindowAccountState::link_challenge, std::nullopt);
  const bool phone_held = cancel_slot(state, &WindowAccountState::phone_link_cancel);
  const bool google_held = cancel_slot(state, &WindowAccountState::google_link_cancel);
  show_google_link_pending(state, window, false);
  show_sms_pending(state, window, false);
  if (phone_held || google_held) window.set_account_message(account::texts::binding_cancelled);
}

}  // namespace kelvra::app::managed
