/*
 * Turns an account snapshot, or its absence, into the window's account texts and flags and into
 * the offer on the start button. apply_account_to_window runs the whole path: price lines first,
 * then either the signed-out card or the user, wallet and key fields, and last the offer.
 * apply_pricing_to_window can also rewrite the price lines alone. ShownAccount lives on between
 * calls and remembers whose card is shown, so a recharge link is dropped when the user changes.
 * Amounts stay integers in micro units until they are written as text.
 */
#include "app/managed/account_card.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "api/runtime_text.h"
#include "api/service_catalog.h"
#include "app/account/account_messages.h"
#include "app/managed/managed_money.h"
#include "app/managed/money_text.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {
namespace {

using providers::ProviderKind;

constexpr const char* ready_label = "▶   开始双向翻译";

// Both ends of the range are allowed. A window outside it counts as "service not open" in
// start_offer, not as a lack of money.
bool reserve_window_in_range(const account::Profile& profile) {
  return profile.reserve_window_ms >= managed::min_reserve_window_ms &&
         profile.reserve_window_ms <= managed::max_reserve_window_ms;
}

// Whether the funds fail to cover the reserve window at the service's
// price; false when there is nothing to compare.
bool funds_insufficient(const account::Profile& profile, ProviderKind service) {
  const account::Price* price = managed::model_price_for(profile, service);
  if (price == nullptr || !reserve_window_in_range(profile)) return false;
  // Strictly less: funds exactly equal to the reserve cost are enough.
  return managed::spendable_micro(profile) <
         managed::reserve_cost(price->micro_per_minute_per_stream, profile.reserve_window_ms);
}

// An empty text stands for no account, no price, or a result that remaining_time_text cannot show.
std::string estimate_for(const std::optional<account::Profile>& snapshot, ProviderKind service) {
  if (!snapshot) return "";
  const account::Price* price = managed::model_price_for(*snapshot, service);
  if (price == nullptr) return "";
  return remaining_time_text(managed::spendable_micro(*snapshot), price->micro_per_minute_per_stream);
}

// Clears the amount and the detail as well, so no figures of an earlier price stay beside the
// pending text.
void write_unpriced(api::MainWindow& window) {
  window.set_price_amount_text("");
  window.set_price_text("模型价格待定");
  window.set_price_detail_text("");
}


// Resets what the signed-in path of apply_account_to_window writes about a user, so nothing of the
// previous one stays on the card. A field added there needs its reset here.
void show_signed_out(api::MainWindow& window, account::ShownAccount& shown) {
  shown.signed_in = false;
  shown.user_id.clear();
  shown.balance_insufficient = false;
  window.set_signed_in(false);
  window.set_personal_key_editor_open(false);
  window.set_account_name("未登录");
  window.set_sign_in_methods_text("");
  window.set_google_linked(false);
  window.set_phone_linked(false);
  window.set_account_user_id("");
  window.set_account_user_id_copy("");
  window.set_sign_in_dialog_mode(api::mode_number(api::SignInDialogMode::SignIn));
  show_recharge_url(window, shown, "");
  window.set_available_balance_text("余额待查询");
  window.set_balance_text("余额待查询");
  window.set_balance_detail_text("");
  window.set_balance_insufficient(false);
  window.set_price_text("价格待查询");
  window.set_price_amount_text("");
  window.set_price_detail_text("");
  window.set_personal_key_configured(false);
  window.set_live_usage_text("");
  window.set_account_rows_a({});
  window.set_account_rows_b({});
}

// The order of the checks decides which reason the user sees. Gemini and OpenAI are turned down in
// both access modes, even with a stored key. Personal mode then asks only for a key and ignores
// price and funds; managed mode needs a price, a usable reserve window and enough funds, in that
// order.
api::StartOffer start_offer(const account::Profile& profile, const AccountViewInputs& inputs, bool key_stored) {
  const api::StartOffer not_open{"服务暂未开放", api::StartLook::Unavailable};
  const api::StartOffer ready{ready_label, api::StartLook::Ready};
  if (inputs.service == ProviderKind::GeminiLiveTranslate || inputs.service == ProviderKind::OpenAiTranslate) {
    return not_open;
  }
  if (inputs.personal) return key_stored ? ready : api::StartOffer{"配置个人密钥以开始", api::StartLook::Remedy};
  // Has to come before the funds check: funds_insufficient answers false for a missing price or a
  // bad window, which would end in the ready offer.
  if (managed::model_price_for(profile, inputs.service) == nullptr || !reserve_window_in_range(profile)) {
    return not_open;
  }
  if (funds_insufficient(profile, inputs.service)) return {"充值后开始翻译", api::StartLook::Unavailable};
  return ready;
}

bool has_method(const account::User& user, std::string_view method) {
  return std::find(user.login_methods.begin(), user.login_methods.end(), method) != user.login_methods.end();
}

}  // namespace

std::string remaining_time_text(std::int64_t spendable_micro, std::int64_t micro_per_minute) {
  if (micro_per_minute <= 0) return "";
  // The product is taken in 128 bits because large funds times 60 can overflow 64 bits. Example:
  // 25'000'000 spendable at 2'000'000 per minute gives 750 seconds, shown as "12.5".
  const managed::Int128 seconds = managed::Int128(spendable_micro) * 60 / micro_per_minute;
  // The upper bound keeps the cast below from losing digits; it can be exceeded with very large
  // funds and a tiny price.
  if (seconds < 0 || seconds > managed::Int128(std::numeric_limits<std::uint64_t>::max())) return "";
  const auto whole = static_cast<std::uint64_t>(seconds);
  // These would otherwise read "0.0", as 5 / 6 is 0. Zero seconds does stay "0.0".
  if (whole >= 1 && whole <= 5) return "<0.1";
  // Six seconds make a tenth of a minute, and the rest is cut: 119 seconds give 119 / 60 = 1 and
  // 119 / 6 % 10 = 9, so "1.9".
  return fmt::format("{}.{}", whole / 60, whole / 6 % 10);
}

// For USD, 1'234'567 becomes "$1.234", and 50'000 becomes "$0.050" because the thousandths are
// padded to three digits.
std::string price_amount_text(std::int64_t micro_per_minute, const std::string& currency) {
  if (currency != "USD") return format_money(micro_per_minute, currency);
  // Cut, not rounded; C++ division truncates towards zero as well.
  const std::int64_t thousandths = micro_per_minute % 1'000'000 / 1'000;
  return fmt::format("${}.{:03}", micro_per_minute / 1'000'000, thousandths < 0 ? -thousandths : thousandths);
}

void apply_pricing_to_window(api::MainWindow& window, account::ShownAccount& shown,
                             const std::optional<account::Profile>& snapshot, const PricedServices& services) {
  const ProviderKind meeting = services.meeting;
  const ProviderKind venue = services.venue;
  // Both estimates are written whichever page shows; only the price lines and the shortage flag
  // below follow the page.
  window.set_meeting_estimated_time(services.meeting_inputs_ready ? estimate_for(snapshot, meeting) : "");
  window.set_venue_estimated_time(estimate_for(snapshot, venue));
  if (!snapshot) {
    shown.balance_insufficient = false;
    window.set_balance_insufficient(false);
    write_unpriced(window);
    return;
  }
  const ProviderKind priced = services.venue_page ? venue : meeting;
  // Kept in `shown` and in the window alike, so both have to change together. Without a price the
  // flag is false, which is why the branch below need not reset it.
  shown.balance_insufficient = funds_insufficient(*snapshot, priced);
  window.set_balance_insufficient(shown.balance_insufficient);
  const account::Price* price = managed::model_price_for(*snapshot, priced);
  if (price == nullptr) {
    write_unpriced(window);
    return;
  }
  const std::string amount = price_amount_text(price->micro_per_minute_per_stream, price->currency);
  window.set_price_amount_text(amount);
  window.set_price_text(api::phrase("{0} · 每分钟 {1}", false, {api::service_names(priced).model_label, amount}));
  // The exchange-rate version is added only for a price that carries one.
  window.set_price_detail_text(price->fx_version ? price->version + " · FX " + *price->fx_version : price->version);
}

api::StartOffer apply_account_to_window(api::MainWindow& window, account::ShownAccount& shown,
                                        const std::optional<account::Profile>& snapshot, const AccountViewInputs& inputs) {
  window.set_managed_access(!inputs.personal);
  // Must run before show_signed_out, which replaces the pending price text written here with its
  // own.
  apply_pricing_to_window(window, shown, snapshot,
                          {inputs.service, inputs.venue_service, inputs.venue_page, inputs.meeting_inputs_ready});
  if (!snapshot) {
    show_signed_out(window, shown);
    // With personal keys the press opens the sign-in itself.
    return {"登录后开始翻译", inputs.personal ? api::StartLook::Remedy : api::StartLook::Start};
  }
  const account::User user = account::shown_user(snapshot->user);
  shown.signed_in = true;
  window.set_signed_in(true);
  window.set_account_name(user.display_name);
  window.set_sign_in_methods_text(account::account_binding_summary(user));
  window.set_google_linked(has_method(user, "google"));
  window.set_phone_linked(has_method(user, "sms"));
  // A recharge link belongs to the account it was made for.
  if (shown.user_id != user.id) show_recharge_url(window, shown, "");
  // Stored only after the comparison above; any earlier, the ids would always match and the
  // previous user's link would stay.
  shown.user_id = user.id;
  window.set_account_user_id(user.id);
  // What the card's copy puts on the clipboard: the id as it came, not its
  // safe form.
  window.set_account_user_id_copy(snapshot->user.id);

  const account::Wallet& wallet = snapshot->wallet;
  const std::string available = format_money(wallet.available_micro, wallet.currency);
  window.set_available_balance_text("可用余额 " + available);
  window.set_balance_text(available);
  window.set_balance_detail_text(fmt::format("余额 {} · 已预留 {} · 待冲抵 {}",
                                             format_money(wallet.balance_micro, wallet.currency),
                                             format_money(wallet.reserved_micro, wallet.currency),
                                             format_money(wallet.debt_micro, wallet.currency)));
  const bool key_stored = store::service_key(inputs.keys, inputs.service).has_value();
  // The window shows a key as configured only in personal mode, while start_offer gets the plain
  // fact and weighs the mode itself.
  window.set_personal_key_configured(inputs.personal && key_stored);
  // Judged for the meeting's service even while the venue page shows and the price lines follow
  // the venue's.
  return start_offer(*snapshot, inputs, key_stored);
}

managed::AccountViewSeam account_view_seam(std::shared_ptr<account::ShownAccount> shown,
                                           std::function<AccountViewInputs()> read_inputs,
                                           std::function<void(api::MainWindow&, api::StartOffer)> offer_start) {
  // The closure shares ownership of `shown`, so what one call remembers is there for the next. It
  // is dereferenced without a test and must not be null.
  return [shown = std::move(shown), read_inputs = std::move(read_inputs), offer_start = std::move(offer_start)](
             api::MainWindow& window, const std::optional<account::Profile>& snapshot) {
    offer_start(window, apply_account_to_window(window, *shown, snapshot, read_inputs()));
  };
}

void show_recharge_url(api::MainWindow& window, account::ShownAccount& shown, std::string url) {
  // Copied before the move below, which gives the string away.
  shown.recharge_url = url;
  window.set_recharge_url(std::move(url));
}

api::BoolList configured_key_flags(const store::Credentials& keys) {
  // The flags carry no names, so their position is the only link to a service; a changed order
  // would mark the wrong one.
  return {keys.doubao.has_value(), keys.gemini.has_value(), keys.openai.has_value(), keys.qwen.has_value()};
}

}  // namespace kelvra::app::managed
