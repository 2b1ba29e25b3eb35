#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/account/cancel_signal.h"
#include "app/account/signin/tests/raw_http_client.h"
#include "app/account/tests/signed_in_fixture.h"
#include "platform/fake/fake_secret_store.h"
#include "platform/fake/fake_url_opener.h"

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

inline std::string percent_decode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

inline std::string percent_encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return encoded;
}

// The query value of `key` in an address.
inline std::string query_value(std::string_view address, std::string_view key) {
  const std::string marker = std::string(key) + "=";
  std::size_t at = address.find("?" + marker);
  if (at == std::string_view::npos) at = address.find("&" + marker);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = address.substr(at + 1 + marker.size());
  return percent_decode(rest.substr(0, rest.find('&')));
}

// Plays the user's browser: told by the opener to show the authorization
// address (where the fake service put `state` and `loopback_uri`), it
// calls back on its own thread with the attempt's state and `query`, and
// keeps what the program answers.
class ScriptedBrowser {
 public:
  ScriptedBrowser()
      : opener_([this](const std::string& address) -> Status {
          std::lock_guard lock(mutex_);
          thread_ = std::thread([this, address] { visit(address); });
          return {};
        }) {}
  ~ScriptedBrowser() { join(); }

  platform::UrlOpener& opener() { return opener_; }
  std::vector<std::string> opened() const { return opener_.opened(); }

  // What the callback carries besides state; with `state_override` a
  // different state.
  std::string query;
  std::optional<std::string> state_override;
  // Runs on the browser thread before it calls back; return false to
  // call back never.
  std::function<bool()> before_callback;

  std::string reply() {
    join();
    return reply_;
  }

 private:
  void visit(const std::string& address) {
    if (before_callback && !before_callback()) return;
    const std::string loopback = query_value(address, "loopback_uri");
    const std::string prefix = "http://127.0.0.1:";
    const auto port = static_cast<std::uint16_t>(std::stoi(loopback.substr(prefix.size())));
    const std::string state = state_override.value_or(query_value(address, "state"));
    RawHttpClient client(port);
    client.send(callback_request("/kelvra/callback?state=" + percent_encode(state) + "&" + query, port));
    reply_ = client.read_all();
  }
  void join() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) thread_.join();
  }

  platform::FakeUrlOpener opener_;
  std::mutex mutex_;
  std::thread thread_;
  std::string reply_;
};

// The service of the browser flows: its Google start puts the request's
// state and loopback_uri into the authorization address.
class FlowTest : public SignedInTest {
 protected:
  void SetUp() override {
    SignedInTest::SetUp();
    server.route("POST", "/v1/auth/google/start", kelvra::testing::HttpRoute{[](const auto& request) {
                   const auto body = nlohmann::json::parse(request.body);
                   const std::string address = "https://accounts.example.test/o/auth?state=" +
                                               percent_encode(body["state"].template get<std::string>()) +
                                               "&loopback_uri=" +
                                               percent_encode(body["loopback_uri"].template get<std::string>());
                   return kelvra::testing::HttpTestReply(200, nlohmann::json{{"authorization_url", address}}.dump());
                 }});
  }

  template <class T>
  static std::string text_of(const Result<T>& result, const std::string& success = "ok") {
    return result ? success : result.error().user_text;
  }
  static std::string valid_code() { return std::string(40, 'k') + "-_9"; }

  Watch<bool> cancel = make_cancel_signal();
};

}  // namespace kelvra::app::account
