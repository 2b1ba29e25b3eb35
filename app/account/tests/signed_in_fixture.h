#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/account/account_records.h"
#include "app/account/tests/account_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {

// An AccountTest whose service can be put straight into a signed-in state.
// The refresh route hands out "a<n>"/"r<n>" and the logout route confirms.
class SignedInTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    server.route("POST", "/v1/auth/refresh", kelvra::testing::HttpRoute{[this](const auto&) {
                   const int n = ++refreshes;
                   return kelvra::testing::HttpTestReply(
                       200, kelvra::testing::token_response_body("a" + std::to_string(n), "r" + std::to_string(n), 3600));
                 }});
    server.reply("POST", "/v1/auth/logout", {200, "{}"});
    server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
  }

  static Profile profile_for(const std::string& user_id, std::vector<std::string> methods = {}) {
    return value_of(read_account_record<Profile>(kelvra::testing::profile_body(user_id, std::move(methods))));
  }

  // Signed in as `user_id` with access token "a0" (fresh for an hour) and
  // refresh token "r0", also in the token file.
  void sign_in_directly(const AccountService& service, const std::string& user_id = "u1") {
    store_token(service, "r0");
    const MonotonicTime now = service.now();
    service.with_state([&](AccountState& state) {
      state.profile = profile_for(user_id);
      state.access_token = "a0";
      state.access_token_expires_at = now + std::chrono::hours(1);
      state.refresh_token = "r0";
      state.token_file_unread = false;
    });
  }

  std::uint64_t generation(const AccountService& service) {
    return service.with_state([](AccountState& state) { return state.session_generation; });
  }
  std::optional<Profile> stored_profile(const AccountService& service) {
    return service.with_state([](AccountState& state) { return state.profile; });
  }

  // A profile body with the two compatibility fields replaced.
  static std::string profile_with_versions(nlohmann::json api_version, std::string minimum) {
    auto body = nlohmann::json::parse(kelvra::testing::profile_body("u1"));
    body["api_version"] = std::move(api_version);
    body["minimum_client_version"] = std::move(minimum);
    return body.dump();
  }

  std::atomic<int> refreshes{0};
};

}  // namespace kelvra::app::account
