#pragma once

// The JSON records of the account service and the translation nodes. Each
// is read from one whole reply body by the rules of app/formats/json_fields.h; the
// tables of fields below are in the order of each record's array form.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/service_node.h"
#include "base/result.h"

namespace kelvra::app::account {

struct User {
  std::string id;  // the account's identity
  std::string display_name;
  std::optional<std::string> email;         // optional; its array position must be there
  std::optional<std::string> phone_masked;  // default none
  std::vector<std::string> login_methods;   // default empty; "google", "sms"

  bool operator==(const User&) const = default;
};

// Amounts in millionths of `currency`.
struct Wallet {
  std::string currency;
  std::int64_t balance_micro = 0;
  std::int64_t reserved_micro = 0;
  std::int64_t debt_micro = 0;
  std::int64_t available_micro = 0;

  bool operator==(const Wallet&) const = default;
};

struct Price {
  std::string version;
  std::string currency;
  std::int64_t micro_per_minute_per_stream = 0;
  // Optional; the three may be left off at the end of the array form.
  std::optional<std::string> fx_version;
  std::optional<std::int64_t> cny_micro_per_minute_per_stream;
  std::optional<std::int64_t> usd_cny_rate_micro;

  bool operator==(const Price&) const = default;
};

// The signed-in account as "/v1/me" answers it.
struct Profile {
  std::string billing_unit;                // default empty
  std::int64_t session_reserved_micro = 0;  // default 0
  std::uint32_t api_version = 0;
  std::string minimum_client_version;
  std::int64_t reserve_window_ms = 0;
  User user;
  std::string device_session_id;
  Wallet wallet;
  Price service_price;
  std::map<std::string, Price> model_prices;  // default empty; a key given twice keeps its last value

  bool operator==(const Profile&) const = default;
};

struct ServiceNodes {
  std::uint32_t api_version = 0;
  std::uint32_t ttl_seconds = 0;
  std::optional<std::string> preferred_node;
  std::string reason;
  std::vector<ServiceNode> nodes;
  std::string geoip_attribution;

  bool operator==(const ServiceNodes&) const = default;
};

struct NodeProbe {
  std::uint32_t api_version = 0;
  std::string node_id;
  std::string provider;
  std::string mode;

  bool operator==(const NodeProbe&) const = default;
};

struct TokenResponse {
  std::string access_token;
  std::string refresh_token;
  std::uint64_t expires_in_seconds = 0;  // the access token's lifetime from the answer

  bool operator==(const TokenResponse&) const = default;
};

struct SmsSendResponse {
  std::string challenge_id;
  std::string phone_masked;
  std::uint64_t expires_in_seconds = 0;    // default 0
  std::uint64_t resend_after_seconds = 0;  // default 0
  std::string send_state;                  // default empty

  bool operator==(const SmsSendResponse&) const = default;
};

struct LoginStart {
  std::string authorization_url;

  bool operator==(const LoginStart&) const = default;
};

struct BoundResponse {
  bool bound = false;

  bool operator==(const BoundResponse&) const = default;
};

struct AuthCapabilities {
  bool google = false;  // default false
  bool sms = false;     // default false

  bool operator==(const AuthCapabilities&) const = default;
};

struct RechargeIntent {
  std::string url;
  std::int64_t expires_at_ms = 0;  // default 0

  bool operator==(const RechargeIntent&) const = default;
};

// The body of an error status.
struct ServerError {
  std::string code;
  std::string message;

  bool operator==(const ServerError&) const = default;
};

// One record from a whole reply body, or InvalidInput whose text is the
// reader's own (for logs; callers show their fixed text instead).
// Instantiated for every record above; the nested ones (User, Wallet,
// Price, ServiceNode) read by the same rules wherever they occur.
template <class Record>
Result<Record> read_account_record(std::string_view body);

}  // namespace kelvra::app::account
