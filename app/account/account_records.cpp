/*
 * Describes to the JSON reader how the account service's replies map onto the record structs. Each
 * visit_json_fields overload binds JSON names to members, and read_account_record reads a whole
 * body through formats::read_json_record. The order of the add calls is the order of a record's
 * array form, so moving or inserting one changes how arrays are read. Fields added without a
 * presence argument follow the reader's default rule; the others state how they may be absent.
 */
#include "app/account/account_records.h"

#include "app/formats/json_fields.h"

namespace kelvra::app::account {

// ServiceNode has no read_account_record of its own below; it is read as an element of
// ServiceNodes::nodes.
void visit_json_fields(ServiceNode& node, formats::JsonFieldList& fields) {
  fields.add("node_id", node.node_id);
  fields.add("origin", node.origin);
}

}  // namespace kelvra::app::account

namespace kelvra::app::account {

void visit_json_fields(User& user, formats::JsonFieldList& fields) {
  fields.add("id", user.id);
  fields.add("display_name", user.display_name);
  // Optional in value, yet not marked Defaulted like the two fields after it: its place in the
  // array form has to exist.
  fields.add("email", user.email);
  fields.add("phone_masked", user.phone_masked, formats::JsonPresence::Defaulted);
  fields.add("login_methods", user.login_methods, formats::JsonPresence::Defaulted);
}

void visit_json_fields(Wallet& wallet, formats::JsonFieldList& fields) {
  fields.add("currency", wallet.currency);
  // Amounts are whole millionths, so 12500000 stands for 12.5 units of the currency, with no
  // rounding in between.
  fields.add("balance_micro", wallet.balance_micro);
  fields.add("reserved_micro", wallet.reserved_micro);
  fields.add("debt_micro", wallet.debt_micro);
  fields.add("available_micro", wallet.available_micro);
}

void visit_json_fields(Price& price, formats::JsonFieldList& fields) {
  fields.add("version", price.version);
  fields.add("currency", price.currency);
  fields.add("micro_per_minute_per_stream", price.micro_per_minute_per_stream);
  // These three have to stay last, since they may be left off the end of an array: version,
  // currency and the price per minute alone already make a complete Price. Left off, they are
  // empty optionals, which differs from a rate of 0.
  fields.add("fx_version", price.fx_version, formats::JsonPresence::TrailingOptional);
  fields.add("cny_micro_per_minute_per_stream", price.cny_micro_per_minute_per_stream, formats::JsonPresence::TrailingOptional);
  fields.add("usd_cny_rate_micro", price.usd_cny_rate_micro, formats::JsonPresence::TrailingOptional);
}

void visit_json_fields(Profile& profile, formats::JsonFieldList& fields) {
  // The two defaulted fields come first, ahead of api_version, and hold the first places of the
  // array form; an object may omit them.
  fields.add("billing_unit", profile.billing_unit, formats::JsonPresence::Defaulted);
  fields.add("session_reserved_micro", profile.session_reserved_micro, formats::JsonPresence::Defaulted);
  fields.add("api_version", profile.api_version);
  fields.add("minimum_client_version", profile.minimum_client_version);
  fields.add("reserve_window_ms", profile.reserve_window_ms);
  // Nested records such as this, wallet and service_price are described by their own overloads
  // above, so a change there also changes how a Profile is read.
  fields.add("user", profile.user);
  fields.add("device_session_id", profile.device_session_id);
  fields.add("wallet", profile.wallet);
  fields.add("service_price", profile.service_price);
  // The map's values are Prices, read by the same rules as service_price. Without the field the
  // map is empty.
  fields.add("model_prices", profile.model_prices, formats::JsonPresence::Defaulted);
}

void visit_json_fields(ServiceNodes& answer, formats::JsonFieldList& fields) {
  fields.add("api_version", answer.api_version);
  fields.add("ttl_seconds", answer.ttl_seconds);
  // An optional value without Defaulted, treated like User's email.
  fields.add("preferred_node", answer.preferred_node);
  fields.add("reason", answer.reason);
  fields.add("nodes", answer.nodes);
  fields.add("geoip_attribution", answer.geoip_attribution);
}

void visit_json_fields(NodeProbe& probe, formats::JsonFieldList& fields) {
  fields.add("api_version", probe.api_version);
  fields.add("node_id", probe.node_id);
  fields.add("provider", probe.provider);
  fields.add("mode", probe.mode);
}

// None of the three is marked as defaulted, so an answer lacking a token is a failed read and not
// a record with an empty token.
void visit_json_fields(TokenResponse& tokens, formats::JsonFieldList& fields) {
  fields.add("access_token", tokens.access_token);
  fields.add("refresh_token", tokens.refresh_token);
  fields.add("expires_in_seconds", tokens.expires_in_seconds);
}

void visit_json_fields(SmsSendResponse& sent, formats::JsonFieldList& fields) {
  fields.add("challenge_id", sent.challenge_id);
  fields.add("phone_masked", sent.phone_masked);
  // A caller can't tell a missing time from one sent as 0; both arrive as 0. The same holds for an
  // empty send_state.
  fields.add("expires_in_seconds", sent.expires_in_seconds, formats::JsonPresence::Defaulted);
  fields.add("resend_after_seconds", sent.resend_after_seconds, formats::JsonPresence::Defaulted);
  fields.add("send_state", sent.send_state, formats::JsonPresence::Defaulted);
}

void visit_json_fields(LoginStart& start, formats::JsonFieldList& fields) {
  fields.add("authorization_url", start.authorization_url);
}

void visit_json_fields(BoundResponse& bound, formats::JsonFieldList& fields) { fields.add("bound", bound.bound); }

void visit_json_fields(AuthCapabilities& capabilities, formats::JsonFieldList& fields) {
  // A method the service does not mention reads as false, so it counts as not offered.
  fields.add("google", capabilities.google, formats::JsonPresence::Defaulted);
  fields.add("sms", capabilities.sms, formats::JsonPresence::Defaulted);
}

void visit_json_fields(RechargeIntent& intent, formats::JsonFieldList& fields) {
  fields.add("url", intent.url);
  // 0 also stands for an expiry that was not given, so it can't be taken as a time without a
  // check.
  fields.add("expires_at_ms", intent.expires_at_ms, formats::JsonPresence::Defaulted);
}

void visit_json_fields(ServerError& error, formats::JsonFieldList& fields) {
  // Both are needed: an error body of another shape gives InvalidInput, and the caller has to cope
  // without a code.
  fields.add("code", error.code);
  fields.add("message", error.message);
}

// Defined here and not in the header, so other files can link only against the types instantiated
// below.
template <class Record>
Result<Record> read_account_record(std::string_view body) {
  return formats::read_json_record<Record>(body);
}

// A new top-level record needs its visit_json_fields overload and a line in this list; without the
// line, its callers compile but fail to link.
template Result<User> read_account_record<User>(std::string_view);
template Result<Wallet> read_account_record<Wallet>(std::string_view);
template Result<Price> read_account_record<Price>(std::string_view);
template Result<Profile> read_account_record<Profile>(std::string_view);
template Result<ServiceNodes> read_account_record<ServiceNodes>(std::string_view);
template Result<NodeProbe> read_account_record<NodeProbe>(std::string_view);
template Result<TokenResponse> read_account_record<TokenResponse>(std::string_view);
template Result<SmsSendResponse> read_account_record<SmsSendResponse>(std::string_view);
template Result<LoginStart> read_account_record<LoginStart>(std::string_view);
template Result<BoundResponse> read_account_record<BoundResponse>(std::string_view);
template Result<AuthCapabilities> read_account_record<AuthCapabilities>(std::string_view);
template Result<RechargeIntent> read_account_record<RechargeIntent>(std::string_view);
template Result<ServerError> read_account_record<ServerError>(std::string_view);

}  // namespace kelvra::app::account
