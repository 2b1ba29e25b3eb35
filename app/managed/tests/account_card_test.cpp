#include "app/managed/account_card.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/account/account_messages.h"
#include "base/unicode.h"
#include "base/unicode_text.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::managed {
namespace {

using providers::ProviderKind;

const std::string ready = "▶   开始双向翻译";

// The funds example: price 600,000 a minute, a 60 s reserve window.
account::Profile doubao_profile(std::int64_t available) {
  account::Profile profile;
  profile.billing_unit = "per_minute";
  profile.reserve_window_ms = 60'000;
  profile.session_reserved_micro = 50'000;
  profile.user = {"u1", "Ada", std::nullopt, std::nullopt, {"google"}};
  profile.wallet = {"CNY", 10'000'000, 200'000, 1'500, available};
  profile.model_prices["doubao"] = {"cny-v3", "CNY", 600'000, std::nullopt, std::nullopt, std::nullopt};
  return profile;
}

class AccountCard : public ::testing::Test {
 protected:
  void show(const std::optional<account::Profile>& snapshot, AccountViewInputs inputs = {}) {
    offered = apply_account_to_window(window, shown, snapshot, inputs);
  }
  api::StartOffer offered;
  account::ShownAccount shown;
  testing::WindowState& state() { return window.state(); }
  testing::FakeMainWindow window;
};

TEST_F(AccountCard, SignedOutShowsEveryPlaceholderInAnyMode) {
  for (bool personal : {false, true}) {
    state().recharge_url = "https://pay.example/x";
    state().account_rows_a = {{}};
    state().signed_in = true;
    show(std::nullopt, {personal, ProviderKind::QwenLiveTranslate, {.qwen = "k"}});
    EXPECT_EQ(state().managed_access, !personal);
    EXPECT_FALSE(state().signed_in);
    EXPECT_FALSE(shown.signed_in);
    EXPECT_EQ(shown.user_id, "");
    EXPECT_FALSE(state().personal_key_editor_open);
    EXPECT_EQ(state().account_name, "未登录");
    EXPECT_EQ(state().sign_in_methods_text, "");
    EXPECT_FALSE(state().google_linked);
    EXPECT_FALSE(state().phone_linked);
    EXPECT_EQ(state().account_user_id, "");
    EXPECT_EQ(state().sign_in_dialog_mode, 0);
    EXPECT_EQ(state().recharge_url, "");
    EXPECT_EQ(state().available_balance_text, "余额待查询");
    EXPECT_EQ(state().balance_text, "余额待查询");
    EXPECT_EQ(state().balance_detail_text, "");
    EXPECT_FALSE(state().balance_insufficient);
    EXPECT_EQ(state().price_text, "价格待查询");
    EXPECT_EQ(state().price_amount_text, "");
    EXPECT_EQ(state().price_detail_text, "");
    EXPECT_FALSE(state().personal_key_configured);
    // With personal keys a press opens the sign-in itself.
    EXPECT_EQ(offered, (api::StartOffer{"登录后开始翻译", personal ? api::StartLook::Remedy : api::StartLook::Start}));
    EXPECT_EQ(state().live_usage_text, "");
    EXPECT_TRUE(state().account_rows_a.empty());
    EXPECT_TRUE(state().account_rows_b.empty());
  }
}

TEST_F(AccountCard, SignedInCardAndWalletTexts) {
  account::Profile profile = doubao_profile(550'000);
  profile.user.login_methods = {"sms", "Google"};
  show(profile);
  EXPECT_TRUE(state().signed_in);
  EXPECT_TRUE(shown.signed_in);
  EXPECT_EQ(shown.user_id, "u1");
  EXPECT_EQ(state().account_name, "Ada");
  EXPECT_EQ(state().sign_in_methods_text, account::account_binding_summary(profile.user));
  EXPECT_FALSE(state().google_linked);  // case-sensitive
  EXPECT_TRUE(state().phone_linked);
  EXPECT_EQ(state().account_user_id, "u1");
  EXPECT_EQ(state().available_balance_text, "可用余额 ¥0.550");
  EXPECT_EQ(state().balance_text, "¥0.550");
  EXPECT_EQ(state().balance_detail_text, "余额 ¥10.000 · 已预留 ¥0.200 · 待冲抵 ¥0.002");
  EXPECT_EQ(state().price_text, "豆包同声传译 2.0 · 每分钟 ¥0.600");
  EXPECT_EQ(state().price_amount_text, "¥0.600");
  EXPECT_EQ(state().price_detail_text, "cny-v3");
}

// True when no character of `text` is one a window would act on or draw as
// nothing: controls, line ends, separators, default-ignorables.
bool reads_plainly(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8_at(text, i);
    if (!decoded) return false;
    const char32_t c = decoded->code_point;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || is_default_ignorable(c)) return false;
    i += decoded->length;
  }
  return true;
}

TEST_F(AccountCard, ProfileWordsAreShownInTheirSafeFormAndCut) {
  account::Profile profile = doubao_profile(550'000);
  std::string long_name = "Name\u202egnp.exe\x1b[2J\u2066";
  long_name += std::string(100'000, 'x');
  profile.user = {"id\u202e\u2067-1", long_name, "ada\u200b@example.com\nBcc: x", "+86 1**\u202d*0\U000E0041",
                  {"google", "sms"}};
  show(profile);
  const std::string cut(account::profile_word_characters_max - 17, 'x');
  EXPECT_EQ(state().account_name, "Name\\u{202e}gnp.exe\\u{1b}[2J\\u{2066}" + cut + "…");
  EXPECT_EQ(state().account_user_id, "id\\u{202e}\\u{2067}-1");
  EXPECT_EQ(state().account_user_id_copy, "id\u202e\u2067-1");  // copied as it came
  const std::string methods = state().sign_in_methods_text;
  EXPECT_NE(methods.find("ada\\u{200b}@example.com\\nBcc: x"), std::string::npos) << methods;
  EXPECT_NE(methods.find("+86 1**\\u{202d}*0\\u{e0041}"), std::string::npos) << methods;
  for (const std::string& shown : {state().account_name, state().account_user_id, methods}) {
    EXPECT_TRUE(reads_plainly(shown)) << shown;
  }
  // The sign-in methods are compared as they came.
  EXPECT_TRUE(state().google_linked);
  EXPECT_TRUE(state().phone_linked);
}

// Real names reach the card as their owners write them: an emoji's
// selector, the joiners of a family and of a Persian word stay.
TEST_F(AccountCard, RealNamesAreShownAsWritten) {
  account::Profile profile = doubao_profile(550'000);
  const std::string name = "Anna \u2764\uFE0F \U0001F468\u200D\U0001F469\u200D\U0001F467";
  const std::string id = "u_\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645";
  profile.user = {id, name, "\U0001F469\u200D\U0001F4BB@example.com", std::nullopt, {"google"}};
  show(profile);
  EXPECT_EQ(state().account_name, name);
  EXPECT_EQ(state().account_user_id, id);
  EXPECT_EQ(state().account_user_id_copy, id);
  EXPECT_NE(state().sign_in_methods_text.find("\U0001F469\u200D\U0001F4BB@example.com"), std::string::npos);
}

// GCC 12 at -O2 takes the optional keys of the case table for uninitialized
// when the table is destroyed (-Wmaybe-uninitialized); every case is fully built.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST_F(AccountCard, StartLabelFollowsServiceKeysAndFunds) {
  struct Case {
    const char* name;
    account::Profile profile;
    AccountViewInputs inputs;
    std::string label;
    bool key_configured;
    bool insufficient;
  };
  account::Profile short_window = doubao_profile(550'000);
  short_window.reserve_window_ms = 999;
  account::Profile long_window = doubao_profile(550'000);
  long_window.reserve_window_ms = 600'001;
  account::Profile poor_long = doubao_profile(0);
  poor_long.reserve_window_ms = 600'001;
  const Case cases[] = {
      {"spendable 550,000 below cost 600,000", doubao_profile(500'000), {}, "充值后开始翻译", false, true},
      {"spendable 600,000 covers it", doubao_profile(550'000), {}, ready, false, false},
      {"window 999", short_window, {}, "服务暂未开放", false, false},
      {"window 600,001", long_window, {}, "服务暂未开放", false, false},
      {"window 600,001 without funds", poor_long, {}, "服务暂未开放", false, false},
      {"gemini", doubao_profile(550'000), {false, ProviderKind::GeminiLiveTranslate, {}}, "服务暂未开放", false,
       false},
      {"openai personal with key", doubao_profile(550'000),
       {true, ProviderKind::OpenAiTranslate, {.openai = "k"}}, "服务暂未开放", true, false},
      {"qwen managed without a price", doubao_profile(550'000), {false, ProviderKind::QwenLiveTranslate, {}},
       "服务暂未开放", false, false},
      {"qwen personal without key", doubao_profile(0), {true, ProviderKind::QwenLiveTranslate, {.doubao = "d"}},
       "配置个人密钥以开始", false, false},
      {"qwen personal with key", doubao_profile(0), {true, ProviderKind::QwenLiveTranslate, {.qwen = ""}}, ready,
       true, false},
      {"doubao personal ignores funds", doubao_profile(0), {true, ProviderKind::DoubaoAst, {.doubao = "d"}}, ready,
       true, true},
  };
  for (const Case& c : cases) {
    show(c.profile, c.inputs);
    EXPECT_EQ(offered.label, c.label) << c.name;
    // Only the ready label is drawn as a start; the key's is a remedy.
    const std::string label = c.label;
    const api::StartLook look = label == ready                   ? api::StartLook::Ready
                                : label == "配置个人密钥以开始" ? api::StartLook::Remedy
                                                                 : api::StartLook::Unavailable;
    EXPECT_EQ(offered.look, look) << c.name;
    EXPECT_EQ(state().personal_key_configured, c.key_configured) << c.name;
    EXPECT_EQ(state().balance_insufficient, c.insufficient) << c.name;
    EXPECT_EQ(shown.balance_insufficient, c.insufficient) << c.name;
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST_F(AccountCard, AnotherUserClearsTheRechargeLink) {
  show(doubao_profile(550'000));
  state().recharge_url = "https://pay.example/u1";
  show(doubao_profile(600'000));
  EXPECT_EQ(state().recharge_url, "https://pay.example/u1");
  account::Profile other = doubao_profile(550'000);
  other.user.id = "u2";
  show(other);
  EXPECT_EQ(state().recharge_url, "");
  EXPECT_EQ(state().account_user_id, "u2");
}

TEST_F(AccountCard, SeamReadsTheInputsAtEachCall) {
  AccountViewInputs inputs{true, ProviderKind::QwenLiveTranslate, {}};
  std::vector<api::StartOffer> offers;
  const auto seam = account_view_seam(std::make_shared<account::ShownAccount>(), [&] { return inputs; },
                                      [&](api::MainWindow&, api::StartOffer offer) { offers.push_back(std::move(offer)); });
  seam(window, doubao_profile(0));
  EXPECT_FALSE(state().managed_access);
  inputs.keys.qwen = "k";
  seam(window, doubao_profile(0));
  seam(window, std::nullopt);
  EXPECT_EQ(offers, (std::vector<api::StartOffer>{{"配置个人密钥以开始", api::StartLook::Remedy},
                                                  {ready, api::StartLook::Ready},
                                                  {"登录后开始翻译", api::StartLook::Remedy}}));
}

TEST(AccountPricing, RemainingTimeText) {
  EXPECT_EQ(remaining_time_text(1'000'000, 12'000'000), "<0.1");  // 5 s
  EXPECT_EQ(remaining_time_text(200'000, 12'000'000), "<0.1");    // 1 s
  EXPECT_EQ(remaining_time_text(1'000'000, 1'000'000), "1.0");    // 60 s
  EXPECT_EQ(remaining_time_text(12'500'000, 1'000'000), "12.5");  // 750 s
  EXPECT_EQ(remaining_time_text(0, 1'000'000), "0.0");
  EXPECT_EQ(remaining_time_text(100'000, 12'000'000), "0.0");  // 0 s
  EXPECT_EQ(remaining_time_text(1'000'000, 0), "");
  EXPECT_EQ(remaining_time_text(1'000'000, -5), "");
  EXPECT_EQ(remaining_time_text(std::numeric_limits<std::int64_t>::max(), 1), "");  // too many seconds
}

TEST(AccountPricing, PriceAmountText) {
  EXPECT_EQ(price_amount_text(1'234'567, "USD"), "$1.234");
  EXPECT_EQ(price_amount_text(30'000, "USD"), "$0.030");
  EXPECT_EQ(price_amount_text(1'234'567, "CNY"), "¥1.235");
  EXPECT_EQ(price_amount_text(1'234'567, "EUR"), "EUR1.235");
}

TEST_F(AccountCard, PricingPerPageAndEstimates) {
  account::Profile profile = doubao_profile(550'000);  // spendable 600,000
  profile.model_prices["qwen"] = {"cny-q1", "CNY", 1'200'000, std::nullopt, std::nullopt, std::nullopt};
  profile.model_prices["doubao"].micro_per_minute_per_stream = 60'000;
  PricedServices services{ProviderKind::DoubaoAst, ProviderKind::QwenLiveTranslate, false, true};
  apply_pricing_to_window(window, shown, profile, services);
  EXPECT_EQ(state().meeting_estimated_time, "10.0");
  EXPECT_EQ(state().venue_estimated_time, "0.5");
  EXPECT_EQ(state().price_text, "豆包同声传译 2.0 · 每分钟 ¥0.060");

  // The venue page prices the venue service; the meeting estimate needs a direction.
  services.venue_page = true;
  services.meeting_inputs_ready = false;
  state().ui_english = true;
  apply_pricing_to_window(window, shown, profile, services);
  EXPECT_EQ(state().meeting_estimated_time, "");
  EXPECT_EQ(state().venue_estimated_time, "0.5");
  // In Chinese in the English window too.
  EXPECT_EQ(state().price_text, "千问 qwen3.8-livetranslate · 每分钟 ¥1.200");
  EXPECT_EQ(state().price_detail_text, "cny-q1");

  // Gemini has no price.
  services.venue = ProviderKind::DoubaoAst;
  apply_pricing_to_window(window, shown, profile, services);
  EXPECT_EQ(state().venue_estimated_time, "10.0");
  services.venue = ProviderKind::GeminiLiveTranslate;
  state().balance_insufficient = shown.balance_insufficient = true;
  apply_pricing_to_window(window, shown, profile, services);
  EXPECT_EQ(state().venue_estimated_time, "");
  EXPECT_FALSE(state().balance_insufficient);
  EXPECT_FALSE(shown.balance_insufficient);
  EXPECT_EQ(state().price_text, "模型价格待定");
  EXPECT_EQ(state().price_amount_text, "");

  apply_pricing_to_window(window, shown, std::nullopt, services);
  EXPECT_EQ(state().price_text, "模型价格待定");
}

TEST_F(AccountCard, DollarPriceWithExchangeDetail) {
  account::Profile profile = doubao_profile(0);
  profile.wallet.currency = "USD";
  profile.model_prices["doubao"] = {"usd-v2-usd3", "USD", 83'000, "fx-7", 600'000, 7'200'000};
  show(profile);
  EXPECT_EQ(state().price_amount_text, "$0.083");
  EXPECT_EQ(state().price_detail_text, "usd-v2-usd3 · FX fx-7");
}

TEST(AccountKeys, FlagsInServiceOrder) {
  EXPECT_EQ(configured_key_flags({}), (api::BoolList{false, false, false, false}));
  EXPECT_EQ(configured_key_flags({.gemini = "", .qwen = "k"}), (api::BoolList{false, true, false, true}));
}

}  // namespace
}  // namespace kelvra::app::managed
