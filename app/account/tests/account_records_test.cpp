/*
 * Checks how JSON text becomes account records and how service errors and account bindings are
 * worded for the user. No server is involved: each test hands text or a record to a function and
 * compares the result. Profile bodies are assembled from the shared JSON fragments, with a single
 * part altered to break one rule at a time. Message tests also pass the tokens that must not
 * appear in the shown text.
 */
#include "app/account/account_records.h"

#include <gtest/gtest.h>

#include <string>

#include "app/account/account_messages.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

// Leaves out the three optional values of a price, so each profile built from it also shows that
// they may be absent.
const std::string price = R"({"version":"v","currency":"CNY","micro_per_minute_per_stream":5})";
const std::string user = R"({"id":"u1","display_name":"D","email":null})";
const std::string wallet =
    R"({"currency":"CNY","balance_micro":-5,"reserved_micro":0,"debt_micro":0,"available_micro":0})";

// Both arguments go in as raw JSON text. The extra part must start with its own comma, and the
// version is a string so that spellings such as 1.0 or 1e0 reach the reader unchanged.
std::string profile_with(const std::string& extra, const std::string& api_version = "1") {
  return R"({"api_version":)" + api_version +
         R"(,"minimum_client_version":"0.1.0","reserve_window_ms":60000,"user":)" + user +
         R"(,"device_session_id":"d","wallet":)" + wallet + R"(,"service_price":)" + price + extra + "}";
}

TEST(AccountRecords, ProfileTakesDefaultsSkipsUnknownKeysAndHoldsNegativeAmounts) {
  // Unknown keys are skipped whatever they hold, nested arrays and nulls included, so a newer
  // service can add fields.
  auto profile = read_account_record<Profile>(
      profile_with(R"(,"future":{"nested":[1,{"deep":null}]},"flag":true)"));
  ASSERT_TRUE(profile.ok()) << profile.error().user_text;
  EXPECT_EQ(profile->billing_unit, "");
  EXPECT_EQ(profile->session_reserved_micro, 0);
  EXPECT_TRUE(profile->model_prices.empty());
  EXPECT_EQ(profile->wallet.balance_micro, -5);
  EXPECT_FALSE(profile->user.email.has_value());
  EXPECT_TRUE(profile->user.login_methods.empty());

  // Inside a map a repeated key is allowed and the last entry wins, giving version w. A repeated
  // field of the record itself is refused, as the next test shows.
  auto twice = read_account_record<Profile>(profile_with(
      R"(,"model_prices":{"qwen":)" + price + R"(,"qwen":{"version":"w","currency":"CNY","micro_per_minute_per_stream":7}})"));
  ASSERT_TRUE(twice.ok()) << twice.error().user_text;
  EXPECT_EQ(twice->model_prices.at("qwen").version, "w");
}

TEST(AccountRecords, RefusesWhatBreaksTheRules) {
  struct Row {
    const char* name;
    std::string body;
  };
  // The profile object is itself one level, so 127 arrays inside it make 128 and are refused,
  // while 126 make 127 and pass.
  const std::string depth_128 = std::string(127, '[') + "1" + std::string(127, ']');
  // Integers must be written as plain digits, so 1.0, 1e0 and 1e3 fail despite their whole values,
  // and 4294967296 is one more than 32 bits hold. A field that may be absent may still not be
  // null, as with login_methods. Each replace call swaps a piece by its exact length: 5 characters
  // for 60000, 12 for "email":null.
  const Row rows[] = {
      {"api_version 1.0", profile_with("", "1.0")},
      {"api_version as exponent", profile_with("", "1e0")},
      {"api_version past 32 bits", profile_with("", "4294967296")},
      {"reserve_window_ms 1e3", profile_with("", "1").replace(profile_with("", "1").find("60000"), 5, "1e3")},
      {"duplicate model key", profile_with(R"(,"api_version":1)")},
      {"null login_methods", profile_with("").replace(profile_with("").find(R"("email":null)"), 12,
                                                      R"("email":null,"login_methods":null)")},
      {"null display_name", profile_with("").replace(profile_with("").find(R"("D")"), 3, "null")},
      {"two objects", profile_with("") + "{}"},
      {"trailing text", profile_with("") + " x"},
      {"nested 128 deep", profile_with(R"(,"x":)" + depth_128)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto profile = read_account_record<Profile>(row.body);
    // Stops at a row that was accepted, since there would be no error to read the kind from.
    ASSERT_FALSE(profile.ok());
    EXPECT_EQ(profile.error().kind, ErrorKind::InvalidInput);
  }
  // One level less is fine.
  const std::string depth_127 = std::string(126, '[') + "1" + std::string(126, ']');
  EXPECT_TRUE(read_account_record<Profile>(profile_with(R"(,"x":)" + depth_127)).ok());
}

TEST(AccountRecords, IntegerWidthsAndSigns) {
  EXPECT_FALSE(read_account_record<TokenResponse>(R"({"access_token":"a","refresh_token":"r","expires_in_seconds":-1})").ok());
  // This is 2 to the power 64, one past the largest unsigned 64-bit value. The next body holds
  // that largest value and must come through exactly, without rounding through a floating-point
  // number.
  EXPECT_FALSE(read_account_record<TokenResponse>(
                   R"({"access_token":"a","refresh_token":"r","expires_in_seconds":18446744073709551616})")
                   .ok());
  auto max = read_account_record<TokenResponse>(
      R"({"access_token":"a","refresh_token":"r","expires_in_seconds":18446744073709551615})");
  ASSERT_TRUE(max.ok());
  EXPECT_EQ(max->expires_in_seconds, 18446744073709551615u);
  // The expiry may be missing, so it is the repeated url that causes the refusal.
  EXPECT_FALSE(read_account_record<RechargeIntent>(R"({"url":"u","url":"v"})").ok());
}

TEST(AccountRecords, EmptyObjectAndArrayForms) {
  // A record whose fields all have defaults can be read from an empty object or an empty array;
  // one required field, such as the url below, rules that out.
  EXPECT_EQ(value_of(read_account_record<AuthCapabilities>("{}")), AuthCapabilities{});
  EXPECT_EQ(value_of(read_account_record<AuthCapabilities>("[]")), AuthCapabilities{});
  EXPECT_FALSE(read_account_record<RechargeIntent>("{}").ok());
  EXPECT_EQ(value_of(read_account_record<RechargeIntent>(R"({"url":"u"})")), (RechargeIntent{"u", 0}));
  // A record may also be written as an array with its values in field order. The length is checked
  // both ways: two values are too few for a token response and four are too many.
  EXPECT_EQ(value_of(read_account_record<TokenResponse>(R"(["a","r",60])")), (TokenResponse{"a", "r", 60}));
  EXPECT_FALSE(read_account_record<TokenResponse>(R"(["a","r"])").ok());
  EXPECT_FALSE(read_account_record<TokenResponse>(R"(["a","r",60,1])").ok());
  // Price may end before its three optional values; User needs the email position.
  EXPECT_TRUE(read_account_record<Price>(R"(["v","CNY",5])").ok());
  EXPECT_FALSE(read_account_record<User>(R"(["u","d"])").ok());
  EXPECT_TRUE(read_account_record<User>(R"(["u","d",null])").ok());
  // The two forms can mix: the outer record is an object while its node is an array of id and
  // address.
  auto nodes = read_account_record<ServiceNodes>(R"({"api_version":1,"ttl_seconds":60,"reason":"r","nodes":[["sg-1","https://sg"]],"geoip_attribution":"g"})");
  ASSERT_TRUE(nodes.ok());
  EXPECT_FALSE(nodes->preferred_node.has_value());
  EXPECT_EQ(nodes->nodes.at(0).node_id, "sg-1");
  for (const char* body : {"", "null", "[]"}) {
    EXPECT_FALSE(read_account_record<TokenResponse>(body).ok()) << body;
  }
}

TEST(AccountMessages, ServerErrorsAndBindingSummary) {
  const ServerError conflict{"IDENTITY_CONFLICT", "taken"};
  // The path chooses the wording: the same conflict keeps the service's own words here and gets
  // the phone text on a binding path.
  EXPECT_EQ(server_error_message("/v1/auth/sms/send", conflict, {}), "IDENTITY_CONFLICT: taken");
  EXPECT_EQ(server_error_message("/v1/auth/bind/sms/verify", conflict, {}),
            "此手机号码已属于另外一个账号。请使用未注册的手机号码绑定。");
  EXPECT_EQ(server_error_message("/v1/me", ServerError{"E", ""}, {}), "E: ");

  // Sign-in methods are listed in a fixed order and once each, so sms, google, sms still gives
  // Google first and the phone number after it.
  User both{"u1", "D", "a@b.c", "138****0000", {"sms", "google", "sms"}};
  EXPECT_EQ(account_binding_summary(both), "Google · a@b.c · 手机号 138****0000 · u1");
  // With no sign-in method known, a general label takes their place; a Google account without an
  // address says so in words.
  EXPECT_EQ(account_binding_summary(User{"u2", "D", std::nullopt, std::nullopt, {}}), "Kelvra 账号 · u2");
  EXPECT_EQ(account_binding_summary(User{"u3", "D", std::nullopt, std::nullopt, {"google"}}), "Google · 邮箱未提供 · u3");
}

// The service's words are outside text: what the window shows of them holds
// no token, no endless text and nothing that changes how the line reads.
TEST(AccountMessages, TheServiceWordsShowInASafeForm) {
  using namespace std::string_literals;
  // Stand for the session's live tokens. They are handed to the message function, which has to
  // know them to remove them.
  const std::string access = "at-7Qx9vLm2Rk8sT4wZ";
  const std::string refresh = "rt-Hn3Jc6Yp1Df5Gb0K";
  const std::vector<std::string> tokens = {access, refresh};
  struct Row {
    const char* name;
    ServerError error;
    std::string shown;
  };
  const Row rows[] = {
      {"tokens echoed", {"BAD_TOKEN", "token " + access + " or " + refresh + " refused"},
       "BAD_TOKEN: token <redacted> or <redacted> refused"},
      {"token JSON-escaped", {"BAD_TOKEN", "got \\u0061t-7Qx9vLm2Rk8sT4wZ"}, "BAD_TOKEN: got <redacted>"},
      {"credential-shaped", {"E", "sent Authorization: Bearer zz-other"}, "E: sent Authorization: Bearer <redacted>"},
      {"terminal escape", {"E\x1b[2J", "\x1b[31mred"}, "E\\u{1b}[2J: \\u{1b}[31mred"},
      {"direction override", {"E", "ok\u202egnp.exe"}, "E: ok\\u{202e}gnp.exe"},
      {"line ends and NUL", {"E", "a\nb\0c"s}, "E: a\\nb\\u{0}c"},
      {"blank letter", {"E", "\u3164"}, "E: \\u{3164}"},
      {"an escape completing a token", {"E", "\rt-Hn3Jc6Yp1Df5Gb0K"}, "E: \\<redacted>"},
      {"long", {"E", std::string(1024 * 1024, 'x')}, "E: " + std::string(server_error_characters_max - 3, 'x') + "…"},
      {"long, cut between characters", {"E", std::string(296, 'x') + "\u4f60\u597d"},
       "E: " + std::string(296, 'x') + "\u4f60…"},
  };
  for (const Row& row : rows) EXPECT_EQ(server_error_message("/v1/me", row.error, tokens), row.shown) << row.name;
}

}  // namespace
}  // namespace kelvra::app::account
