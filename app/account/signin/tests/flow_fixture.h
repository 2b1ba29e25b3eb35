#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/account/cancel_signal.h"
#include "app/account/tests/signed_in_fixture.h"
#include "platform/fake/fake_secret_store.h"
#include "platform/fake/fake_url_opener.h"
#include "testing/result_assertions.h"
#include "testing/scripted_browser.h"

namespace kelvra::app::account {

// A secret store that runs a hook each time a token is written: the one
// moment inside an adoption that a test can reach.
class HookedSecretStore final : public platform::SecretStore {
 public:
  Result<std::string> protect(std::string_view plain) const override {
    if (on_protect) on_protect();
    return inner.protect(plain);
  }
  Result<std::string> unprotect(std::string_view blob) const override { return inner.unprotect(blob); }

  std::function<void()> on_protect;
  platform::FakeSecretStore inner;
};

using kelvra::testing::percent_decode;
using kelvra::testing::percent_encode;
using kelvra::testing::query_value;
using kelvra::testing::ScriptedBrowser;

// The service of the browser flows: its Google start puts the request's
// state and loopback_uri into the authorization address.
class FlowTest : public SignedInTest {
 protected:
  void SetUp() override {
    SignedInTest::SetUp();
    server.route("POST", "/v1/auth/google/start", kelvra::testing::HttpRoute{[](const auto& request) {
                   const auto body = nlohmann::json::parse(request.body);
                   const std::string address = kelvra::testing::fake_authorization_address(
                       body["state"].template get<std::string>(), body["loopback_uri"].template get<std::string>());
                   return kelvra::testing::HttpTestReply(200, nlohmann::json{{"authorization_url", address}}.dump());
                 }});
  }

  template <class T>
  static std::string text_of(const Result<T>& result, const std::string& success = "ok") {
    return result ? success : error_of(result).user_text;
  }
  static std::string valid_code() { return std::string(40, 'k') + "-_9"; }

  Watch<bool> cancel = make_cancel_signal();
};

}  // namespace kelvra::app::account
