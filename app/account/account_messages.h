#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/account/account_records.h"

namespace kelvra::app::account {

// The most characters of the service's own words that a refusal shows.
inline constexpr std::size_t server_error_characters_max = 300;

// The user's text for a refused request: on "/v1/auth/bind/sms/send" and
// "/v1/auth/bind/sms/verify" the code "IDENTITY_CONFLICT" (exact) gives the
// fixed phone-linking text; everything else gives code, ": " and message in
// a safe form, since both are the service's words: every one of `secrets`
// (the account's tokens), raw or JSON-escaped, and every credential-shaped
// value becomes "<redacted>" (providers/service_error_text.h); a text over
// server_error_characters_max characters is cut and ends in "…"; controls,
// line ends, direction and invisible characters are escaped (visible_text),
// and no secret shows in the escaped text either.
std::string server_error_message(std::string_view path, const ServerError& error,
                                 std::span<const std::string> secrets);

// The most characters of one of the profile's own words (name, e-mail,
// phone, id) that the window shows.
inline constexpr std::size_t profile_word_characters_max = 128;

// `user` with the profile's own words (display name, e-mail, masked phone,
// id) as the window shows outside text: cut to profile_word_characters_max
// characters and in their safe form (shown_text), so that no control,
// direction override or invisible character reaches the card. The sign-in
// methods are compared, never shown, and stay as they came.
User shown_user(User user);

// The account card's line of sign-in methods: "Google · " and the e-mail,
// "手机号 " and the masked phone, or "Kelvra 账号", then the user id, joined
// by " · ".
std::string account_binding_summary(const User& user);

}  // namespace kelvra::app::account
