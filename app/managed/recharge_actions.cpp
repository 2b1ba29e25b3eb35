#include "app/managed/recharge_actions.h"

#include <mutex>
#include <string>
#include <utility>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "app/account/account_queries.h"
#include "app/account/sign_in_texts.h"
#include "app/account/signin/sign_in_capabilities.h"
#include "app/managed/account_card.h"
#include "app/managed/managed_texts.h"
#include "app/window/ui_worker.h"

namespace kelvra::app::managed {
namespace {

using account::RechargeLink;

constexpr const char* link_expired = "充值链接已过期，请重试";
constexpr const char* copy_or_retry = "；可复制链接或重试打开";

bool still_valid(const RechargeLink& link, std::string_view user_id, std::uint64_t now_unix_ms) {
  if (link.user_id != user_id) return false;
  return link.expires_at_ms <= 0 || now_unix_ms < static_cast<std::uint64_t>(link.expires_at_ms);
}

std::string signed_in_user_id(const AccountWindow& account) {
  auto snapshot = account::account_snapshot(*account.service);
  return snapshot ? snapshot->user.id : "";
}

}  // namespace

void open_recharge_page(AccountWindow& account, api::MainWindow& window, RechargeLink link) {
  auto parsed = boost::urls::parse_uri(link.url);
  if (!parsed) {
    window.set_account_message(account::texts::recharge_address_invalid);
    return;
  }
  boost::urls::url address(*parsed);
  address.remove_fragment();
  address.set_path("/account/recharge");
  link.url = std::string(address.buffer());
  const Status opened = account.opener ? account.opener->open_in_browser(link.url)
                                       : Status(fail(ErrorKind::Io, platform::browser_open_failed, "no browser"));
  if (opened) {
    show_recharge_url(window, *account.shown, "");
  } else {
    show_recharge_url(window, *account.shown, link.url);
    window.set_account_message(opened.error().user_text + copy_or_retry);
  }
  std::lock_guard lock(account.state->recharge_mutex);
  account.state->recharge_link_cache = std::move(link);
}

std::optional<RechargeLink> valid_recharge_link(WindowAccountState& state, std::string_view user_id,
                                                std::uint64_t now_unix_ms) {
  std::optional<RechargeLink> link;
  {
    std::lock_guard lock(state.recharge_mutex);
    link = state.recharge_link_cache;
  }
  if (!link || !still_valid(*link, user_id, now_unix_ms)) return std::nullopt;
  return link;
}

void open_recharge(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window) {
  if (!account->service) {
    window.set_account_message(texts::service_unavailable);
    return;
  }
  watch_recharge(*account);
  poll_account(account, window);
  const std::string user = signed_in_user_id(*account);
  if (auto cached = valid_recharge_link(*account->state, user, account->clock->unix_ms())) {
    open_recharge_page(*account, window, std::move(*cached));
    return;
  }
  const auto epoch = account->state->account_epoch.load();
  auto task = [service = *account->service]() -> boost::asio::awaitable<Result<RechargeLink>> {
    co_return co_await account::create_recharge_link(service);
  };
  window::run_ui_worker(account->dispatcher, account->window, std::move(task),
                [account, epoch, user](api::MainWindow& window, Result<RechargeLink> result) {
                  if (account->state->account_epoch != epoch || signed_in_user_id(*account) != user) return;
                  if (!result) {
                    window.set_account_message(result.error().user_text);
                  } else if (still_valid(*result, user, account->clock->unix_ms())) {
                    open_recharge_page(*account, window, std::move(*result));
                  } else {
                    window.set_account_message(link_expired);
                  }
                });
}

void recharge_url_tick(AccountWindow& account, api::MainWindow& window) {
  if (account.shown->recharge_url.empty()) return;
  std::optional<RechargeLink> link;
  {
    std::lock_guard lock(account.state->recharge_mutex);
    link = account.state->recharge_link_cache;
  }
  const auto now = account.clock->unix_ms();
  if (!link || (link->expires_at_ms > 0 && now >= static_cast<std::uint64_t>(link->expires_at_ms))) {
    show_recharge_url(window, *account.shown, "");
  }
}

}  // namespace kelvra::app::managed
