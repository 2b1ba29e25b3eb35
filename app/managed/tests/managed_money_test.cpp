#include "app/managed/managed_money.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvra::app::managed {
namespace {

using providers::ProviderKind;

account::Profile profile_with(account::Price price, std::string wallet_currency = "CNY") {
  account::Profile profile;
  profile.billing_unit = "per_minute";
  profile.reserve_window_ms = 60'000;
  profile.wallet.currency = std::move(wallet_currency);
  profile.wallet.balance_micro = 10'000'000;
  profile.wallet.available_micro = 10'000'000;
  profile.model_prices["doubao"] = std::move(price);
  return profile;
}

account::Price price(std::string currency, std::int64_t micro, std::string version = "v1") {
  account::Price p;
  p.version = std::move(version);
  p.currency = std::move(currency);
  p.micro_per_minute_per_stream = micro;
  return p;
}

account::Price dollars_from_yuan(std::int64_t dollars, std::int64_t yuan, std::int64_t rate, std::string version) {
  auto p = price("USD", dollars, std::move(version));
  p.cny_micro_per_minute_per_stream = yuan;
  p.usd_cny_rate_micro = rate;
  p.fx_version = "fx1";
  return p;
}

TEST(ModelPriceFor, Table) {
  struct Case {
    const char* name;
    account::Profile profile;
    ProviderKind kind;
    bool usable;
  };
  auto wrong_unit = profile_with(price("CNY", 1'000));
  wrong_unit.billing_unit = "per_second";
  auto fx_without_yuan = price("USD", 5'000);
  fx_without_yuan.usd_cny_rate_micro = 7'000'000;
  auto yuan_no_fx = dollars_from_yuan(142'000, 1'000'000, 7'000'000, "v1");
  yuan_no_fx.fx_version = "";
  // 1 yuan at 7.1 yuan per dollar: 140,845.07 micro-dollars, 141 thousandths.
  const Case cases[] = {
      {"cny", profile_with(price("CNY", 1'500)), ProviderKind::DoubaoAst, true},
      {"usd multiple of 1000", profile_with(price("USD", 3'000), "USD"), ProviderKind::DoubaoAst, true},
      {"usd not a multiple", profile_with(price("USD", 1'500), "USD"), ProviderKind::DoubaoAst, false},
      {"other currency than wallet", profile_with(price("USD", 3'000)), ProviderKind::DoubaoAst, false},
      {"zero price", profile_with(price("CNY", 0)), ProviderKind::DoubaoAst, false},
      {"empty version", profile_with(price("CNY", 1'000, "")), ProviderKind::DoubaoAst, false},
      {"billing unit", wrong_unit, ProviderKind::DoubaoAst, false},
      {"qwen missing", profile_with(price("CNY", 1'000)), ProviderKind::QwenLiveTranslate, false},
      {"gemini", profile_with(price("CNY", 1'000)), ProviderKind::GeminiLiveTranslate, false},
      {"-usd3 rounded", profile_with(dollars_from_yuan(141'000, 1'000'000, 7'100'000, "p-usd3"), "USD"),
       ProviderKind::DoubaoAst, true},
      {"-usd3 unrounded", profile_with(dollars_from_yuan(140'845, 1'000'000, 7'100'000, "p-usd3"), "USD"),
       ProviderKind::DoubaoAst, false},
      {"plain rounded", profile_with(dollars_from_yuan(141'000, 1'000'000, 7'100'000, "p1"), "USD"),
       ProviderKind::DoubaoAst, false},
      {"plain exact", profile_with(dollars_from_yuan(143'000, 1'001'000, 7'000'000, "p1"), "USD"),
       ProviderKind::DoubaoAst, true},
      {"rate without yuan", profile_with(fx_without_yuan, "USD"), ProviderKind::DoubaoAst, false},
      {"yuan without fx version", profile_with(yuan_no_fx, "USD"), ProviderKind::DoubaoAst, false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(model_price_for(row.profile, row.kind) != nullptr, row.usable) << row.name;
  }
}

TEST(ReserveCost, RoundsUpWithoutOverflow) {
  EXPECT_EQ(reserve_cost(30'000, 120'000), 60'000);
  EXPECT_EQ(reserve_cost(12'345, 1'000), 206);
  EXPECT_EQ(reserve_cost(1, 1'000), 1);
  EXPECT_EQ(reserve_cost(1'000, 1'001), 17);
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(reserve_cost(largest, 600'000), Int128(largest) * 10);
}

TEST(SpendableMicro, ReservedCountsUpToTheSessionShare) {
  auto profile = profile_with(price("CNY", 1'000));
  const struct {
    std::int64_t balance, available, reserved, session_reserved, spendable;
  } cases[] = {
      {1'000, 0, 500, 300, 300},
      {200, 0, 500, 300, 200},
      {-5, 100, 0, 0, 0},
      {1'000, -50, 100, 400, 100},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
       std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
       std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& row : cases) {
    profile.wallet.balance_micro = row.balance;
    profile.wallet.available_micro = row.available;
    profile.wallet.reserved_micro = row.reserved;
    profile.session_reserved_micro = row.session_reserved;
    EXPECT_EQ(spendable_micro(profile), row.spendable) << row.balance << "/" << row.available;
  }
}

TEST(StartReadiness, Reasons) {
  using enum StartReadiness;
  auto profile = profile_with(price("CNY", 60'000));  // 1,000 micro per second
  EXPECT_EQ(start_readiness(std::nullopt, true, ProviderKind::DoubaoAst, true), NoProfile);
  EXPECT_EQ(start_readiness(profile, true, ProviderKind::GeminiLiveTranslate, true), NoPrice);
  EXPECT_EQ(start_readiness(profile, true, ProviderKind::DoubaoAst, true), Ready);
  EXPECT_EQ(start_readiness(profile, true, ProviderKind::DoubaoAst, false), NoKey);
  EXPECT_EQ(start_readiness(profile, false, ProviderKind::QwenLiveTranslate, false), NoPrice);

  const struct {
    std::int64_t window_ms;
    StartReadiness readiness;
  } windows[] = {{999, NoPrice}, {1'000, Ready}, {600'000, Ready}, {600'001, NoPrice}};
  for (const auto& row : windows) {
    profile.reserve_window_ms = row.window_ms;
    EXPECT_EQ(start_readiness(profile, false, ProviderKind::DoubaoAst, false), row.readiness) << row.window_ms;
  }
  profile.reserve_window_ms = 10'000;  // costs 10,000
  profile.wallet.balance_micro = profile.wallet.available_micro = 10'000;
  EXPECT_EQ(start_readiness(profile, false, ProviderKind::DoubaoAst, false), Ready);
  profile.wallet.available_micro = 9'999;
  EXPECT_EQ(start_readiness(profile, false, ProviderKind::DoubaoAst, false), LowBalance);
}

}  // namespace
}  // namespace kelvra::app::managed
