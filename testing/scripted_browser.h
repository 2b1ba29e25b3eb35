#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/fake/fake_url_opener.h"
#include "testing/raw_http_client.h"

namespace kelvra::testing {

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

// The authorization address a fake service hands out for a Google start:
// the request's `state` and `loopback_uri` in its query, where the browser
// below finds them.
inline std::string fake_authorization_address(std::string_view state, std::string_view loopback_uri) {
  return "https://accounts.example.test/o/auth?state=" + percent_encode(state) +
         "&loopback_uri=" + percent_encode(loopback_uri);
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
          if (thread_.joinable()) thread_.join();
          thread_ = std::thread([this, address] { visit(address); });
          return {};
        }) {}
  ~ScriptedBrowser() { join(); }

  platform::FakeUrlOpener& opener() { return opener_; }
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

}  // namespace kelvra::testing
