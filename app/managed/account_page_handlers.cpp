/*
 * Opens pages of the account service in the browser and reports failures as texts in the window.
 * Each handler first obtains an address and then passes it to open_in_browser.
 * reopen_recharge_page also works with the recharge link cached in the account state, which it
 * clears under recharge_mutex, and hands over to open_recharge when no valid link is left for the
 * current user.
 */
#include "app/managed/account_page_handlers.h"

#include <mutex>
#include <optional>
#include <string>

#include <boost/url/parse.hpp>

#include "api/service_origins.h"
#include "app/account/account_queries.h"
#include "app/account/recharge_page_url.h"
#include "app/managed/account_card.h"
#include "app/managed/managed_texts.h"
#include "app/managed/recharge_actions.h"
#include "platform/url_opener.h"

namespace kelvra::app::managed {

namespace {

Status open_in_browser(const managed::AccountWindow& account, const std::string& address) {
  // The opener may be absent; that becomes an ordinary failure with a text for the user.
  if (!account.opener) return fail(ErrorKind::Io, platform::browser_open_failed, "no browser");
  return account.opener->open_in_browser(address);
}

// The numbers agree with the positions of Doubao and Qwen in configured_key_flags. Any other
// number opens the guide without a section.
std::optional<std::string_view> guide_section(int service) {
  if (service == 0) return "doubao";
  if (service == 3) return "qwen";
  return std::nullopt;
}

Result<std::string> usage_url_of(std::string_view base) {
  auto parsed = boost::urls::parse_absolute_uri(base);
  if (!parsed) return fail(ErrorKind::InvalidInput, "服务网页地址无效");
  return account::account_usage_url(*parsed);
}

}  // namespace

void open_api_key_guide(const managed::AccountWindow& account, api::MainWindow& window, int service) {
  // Starts as a failure, so a missing service and an unusable address leave through the same
  // branch below.
  Result<std::string> address = fail(ErrorKind::InvalidInput, "服务网页地址无效");
  if (account.service)
    address = account::api_keys_guide_url(account.service->base_url(), window.get_ui_english(), guide_section(service));
  if (!address) {
    window.set_api_key_guide_message(address.error().user_text);
    return;
  }
  if (Status opened = open_in_browser(account, *address); !opened)
    window.set_api_key_guide_message(opened.error().user_text);
}

void reopen_recharge_page(const std::shared_ptr<managed::AccountWindow>& account, api::MainWindow& window) {
  if (!account->service) {
    window.set_account_message(managed::texts::service_unavailable);
    return;
  }
  const std::optional<account::Profile> profile = account::account_snapshot(*account->service);
  const std::string user = profile ? profile->user.id : "";
  const std::optional<account::RechargeLink> cached =
      managed::valid_recharge_link(*account->state, user, account->clock->unix_ms());
  if (!cached) {
    {
      // The inner block releases the mutex before open_recharge is called, so that call does not
      // start with it held.
      std::lock_guard lock(account->state->recharge_mutex);
      account->state->recharge_link_cache.reset();
    }
    managed::show_recharge_url(window, *account->shown, "");
    managed::open_recharge(account, window);
    return;
  }
  if (Status opened = open_in_browser(*account, cached->url); opened) {
    managed::show_recharge_url(window, *account->shown, "");
    window.set_account_message("已重新打开浏览器");
  } else {
    // The link is offered for copying only when the browser did not open; after a success it is
    // cleared instead.
    managed::show_recharge_url(window, *account->shown, cached->url);
    window.set_account_message(opened.error().user_text + "；可复制链接后手动打开");
  }
}

void open_usage_page(const managed::AccountWindow& account, api::MainWindow& window) {
  Result<std::string> address = fail(ErrorKind::InvalidInput, "服务网页地址无效");
  if (account.service) address = account::account_usage_url(account.service->base_url());
  // Runs after either failure, no service or no address from it. The result replaces the first
  // error, so the message tells why the built-in address failed.
  if (!address) address = usage_url_of(api::built_in_service_origins().account);
  if (!address) {
    window.set_account_message("无法打开浏览器：" + address.error().user_text);
    return;
  }
  if (Status opened = open_in_browser(account, *address); !opened)
    window.set_account_message("无法打开浏览器：" + opened.error().user_text);
}

}  // namespace kelvra::app::managed
