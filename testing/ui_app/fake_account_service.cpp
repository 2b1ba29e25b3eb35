/*
 * Plays the account service over TLS with canned replies and small handlers that tests can
 * replace, hold and count. Each route goes through a wrapper that first waits while its path is
 * held, then runs the handler. One mutex guards the held paths, the refresh count and the login
 * methods, which are shared between the test and the server's handlers. Construction redirects the
 * program's service origins here, and destruction puts the built-in ones back.
 */
#include "testing/ui_app/fake_account_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "api/service_origins.h"
#include "base/check.h"
#include "testing/scripted_browser.h"

namespace kelvra::testing {

FakeAccountService::FakeAccountService() {
  // Comes first because only TLS client contexts made after this call trust the server's
  // certificate.
  trust_test_ca();
  KELVRA_CHECK(api::replace_service_origins({origin(), origin(), "rci_"}).ok(), "service origins");
  install_default_routes();
}

FakeAccountService::~FakeAccountService() {
  // Wakes a handler still blocked on a held path, so the server can finish. server_ is declared
  // last and so destroyed first, while the mutex and condition variable its handlers use still
  // exist.
  release_all();
  (void)api::replace_service_origins(api::built_in_service_origins());
}

void FakeAccountService::install_default_routes() {
  route("POST", "/v1/auth/refresh", HttpRoute{[this](const RecordedHttpRequest&) {
          // Locks for the count alone. The refresh token runs one ahead: the first call returns
          // "access-1" with "refresh-2", the second "access-2" with "refresh-3".
          const int n = [&] {
            std::lock_guard lock(mutex_);
            return ++refreshes_;
          }();
          return HttpTestReply(200, token_response_body("access-" + std::to_string(n),
                                                        "refresh-" + std::to_string(n + 1), 3600));
        }});
  route("GET", "/v1/me", HttpRoute{[this](const RecordedHttpRequest&) {
          // Built anew for each request, so a method bound a moment ago is in the next profile.
          std::lock_guard lock(mutex_);
          return HttpTestReply(200, profile_body("u1", login_methods_));
        }});
  reply("POST", "/v1/auth/logout", {200, "{}"});
  reply("GET", "/v1/auth/capabilities", {200, R"({"google":true,"sms":true})"});
  reply("POST", "/v1/auth/sms/send", {200, sms_sent_body()});
  reply("POST", "/v1/auth/sms/verify", {200, token_response_body("access-sms", "refresh-sms", 3600)});
  reply("POST", "/v1/auth/bind/sms/send", {200, sms_sent_body()});
  route("POST", "/v1/auth/bind/sms/verify", HttpRoute{[this](const RecordedHttpRequest&) {
          add_login_method("sms");
          return HttpTestReply(200, R"({"bound":true})");
        }});
  reply("POST", "/v1/auth/exchange", {200, token_response_body("access-google", "refresh-google", 3600)});
  route("POST", "/v1/auth/bind/google/confirm", HttpRoute{[this](const RecordedHttpRequest&) {
          add_login_method("google");
          return HttpTestReply(200, R"({"bound":true})");
        }});
  route("POST", "/v1/auth/google/start", HttpRoute{[](const RecordedHttpRequest& request) {
          // The address is made from the request's own state and loopback_uri, which must both be
          // strings in the body.
          const auto body = nlohmann::json::parse(request.body);
          const std::string address = fake_authorization_address(body["state"].get<std::string>(),
                                                                 body["loopback_uri"].get<std::string>());
          return HttpTestReply(200, nlohmann::json{{"authorization_url", address}}.dump());
        }});
}

// Binding a method twice lists it once. Takes the mutex itself, so the caller must not hold it.
void FakeAccountService::add_login_method(const std::string& method) {
  std::lock_guard lock(mutex_);
  if (std::find(login_methods_.begin(), login_methods_.end(), method) == login_methods_.end()) {
    login_methods_.push_back(method);
  }
}

void FakeAccountService::reply(std::string method, std::string path, HttpTestReply reply) {
  route(std::move(method), std::move(path), respond(std::move(reply)));
}

void FakeAccountService::route(std::string method, std::string path, HttpRoute route) {
  // The path is copied here because the call below moves it. Only the handler is wrapped; the
  // route's other settings stay as given.
  route.reply = [this, path, inner = std::move(route.reply)](const RecordedHttpRequest& request) {
    wait_while_held(path);
    return inner(request);
  };
  server_.route(std::move(method), std::move(path), std::move(route));
}

// Goes by path alone, so all methods on it wait. Holds do not add up: one release ends two holds.
void FakeAccountService::hold(const std::string& path) {
  std::lock_guard lock(mutex_);
  held_.insert(path);
}

void FakeAccountService::release(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    held_.erase(path);
  }
  // Wakes all waiters, since they may wait for different paths; each checks its own again.
  released_.notify_all();
}

void FakeAccountService::release_all() {
  {
    std::lock_guard lock(mutex_);
    held_.clear();
  }
  released_.notify_all();
}

void FakeAccountService::wait_while_held(const std::string& path) {
  std::unique_lock lock(mutex_);
  // Returns at once when the path is not held. The condition also covers spurious wake-ups and the
  // release of another path.
  released_.wait(lock, [&] { return !held_.contains(path); });
}

std::vector<std::string> FakeAccountService::bodies(std::string_view path) const {
  std::vector<std::string> found;
  for (const auto& request : server_.requests_for(path)) found.push_back(request.body);
  return found;
}

std::string FakeAccountService::sms_sent_body(unsigned resend_after) {
  return nlohmann::json{{"challenge_id", "ch1"},
                        {"phone_masked", "+86 138****8000"},
                        {"expires_in_seconds", 300},
                        {"resend_after_seconds", resend_after}}
      .dump();
}

}  // namespace kelvra::testing
