#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/service_origins.h"
#include "app/account/account_service.h"
#include "app/account/token_store.h"
#include "base/clock.h"
#include "base/environment.h"
#include "base/timings.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/http_test_server.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"
#include "testing/temporary_folder.h"
#include "testing/test_certificates.h"

namespace kelvra::app::account {

using namespace std::chrono_literals;

// An account service pointed at a TLS HttpTestServer (made the official
// origin for the test), with its data folder and user key in a fresh
// temporary folder and time on a manual clock.
class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kelvra::testing::trust_test_ca();
    ASSERT_TRUE(api::replace_service_origins({server.url("localhost"), server.url("localhost"), "rci_"}));
    environment.set("APPDATA", folder.path().string());
    environment.set("XDG_DATA_HOME", (folder.path() / "keys").string());
    timings.account_request = 5s;
  }
  void TearDown() override { ASSERT_TRUE(api::replace_service_origins(api::built_in_service_origins())); }

  AccountService make_service() {
    auto service = create_account_service(context);
    EXPECT_TRUE(service.ok());
    return value_of(std::move(service));
  }

  // Writes a session's refresh token as a signed-in program would have.
  void store_token(const AccountService& service, const std::string& token) {
    ASSERT_TRUE(store_token_file(environment, secrets, service.base_url(), token));
  }
  std::optional<std::string> stored_token(const AccountService& service) {
    auto read = read_token_file(environment, secrets, service.base_url());
    EXPECT_TRUE(read.ok());
    return read ? *read : std::nullopt;
  }
  std::filesystem::path token_path(const AccountService& service) {
    return value_of(token_file_path(environment, service.base_url()));
  }

  // Runs `task` to its end on a fresh io_context (Result has no empty
  // state for the future in between, hence the optional).
  template <class T>
  static T run(boost::asio::awaitable<T> task) {
    return std::move(*kelvra::testing::run_coroutine(as_optional(std::move(task))));
  }
  template <class T>
  static boost::asio::awaitable<std::optional<T>> as_optional(boost::asio::awaitable<T> task) {
    co_return co_await std::move(task);
  }

  kelvra::testing::HttpTestServer server{{.tls = true}};
  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  platform::UserKeySecretStore secrets{environment};
  ManualClock clock;
  Timings timings = Timings::defaults();
  AccountContext context{environment, secrets, clock, timings};
};

}  // namespace kelvra::app::account
