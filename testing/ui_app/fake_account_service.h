#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testing/http_test_server.h"

namespace kelvra::testing {

// The account service on a TLS HttpTestServer, made the program's official
// origin while it lives (the test CA trusted). Every route the sign-in,
// linking and refresh paths use answers as a working service would for user
// "u1": tokens "access-<n>" / "refresh-<n>", SMS challenge "ch1" with a
// 60 s resend wait, both sign-in methods offered, bindings confirmed (the
// profile lists a method once its binding went through).
// `reply` and `route` replace a route; `hold` keeps a path's requests
// unanswered until `release` (the server answers nothing else meanwhile).
class FakeAccountService {
 public:
  FakeAccountService();
  ~FakeAccountService();
  FakeAccountService(const FakeAccountService&) = delete;
  FakeAccountService& operator=(const FakeAccountService&) = delete;

  std::string origin() const { return server_.url("localhost"); }
  HttpTestServer& server() { return server_; }

  void reply(std::string method, std::string path, HttpTestReply reply);
  void route(std::string method, std::string path, HttpRoute route);

  // Requests for `path` wait (recorded) until it is released; any thread.
  void hold(const std::string& path);
  void release(const std::string& path);
  void release_all();

  // The bodies of the requests for `path` so far, in arrival order.
  std::vector<std::string> bodies(std::string_view path) const;
  std::size_t count(std::string_view path) const { return server_.requests_for(path).size(); }

  // A bind or sign-in send reply with `resend_after` seconds to wait.
  static std::string sms_sent_body(unsigned resend_after = 60);

 private:
  void install_default_routes();
  void add_login_method(const std::string& method);
  // Waits while `path` is held; server thread.
  void wait_while_held(const std::string& path);

  std::mutex mutex_;
  std::condition_variable released_;
  std::set<std::string> held_;
  int refreshes_ = 0;
  std::vector<std::string> login_methods_;
  HttpTestServer server_{{.tls = true}};
};

}  // namespace kelvra::testing
