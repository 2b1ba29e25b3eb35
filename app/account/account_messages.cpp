/*
 * Builds account texts for the window out of words that come from the service. A refusal becomes
 * either a fixed phrase or the service's own words, redacted and shortened; a profile has its
 * words cut and escaped; the card line joins a User's words exactly as given.
 */
#include "app/account/account_messages.h"

#include <algorithm>
#include <vector>

#include "app/account/account_texts.h"
#include "base/unicode_text.h"
#include "providers/service_error_text.h"

namespace kelvra::app::account {

std::string server_error_message(std::string_view path, const ServerError& error,
                                 std::span<const std::string> secrets) {
  const bool phone_linking = path == "/v1/auth/bind/sms/send" || path == "/v1/auth/bind/sms/verify";
  // Both conditions count: the same code from another path is shown as "IDENTITY_CONFLICT: " and
  // the message.
  if (phone_linking && error.code == "IDENTITY_CONFLICT") return texts::phone_identity_conflict;
  return providers::clean_service_error_text(error.code + ": " + error.message, secrets, server_error_characters_max);
}

User shown_user(User user) {
  const auto shown = [](const std::string& word) { return shown_text(word, profile_word_characters_max); };
  user.id = shown(user.id);
  user.display_name = shown(user.display_name);
  // An absent e-mail or phone stays absent, so the card's fallback wording still applies.
  if (user.email) user.email = shown(*user.email);
  if (user.phone_masked) user.phone_masked = shown(*user.phone_masked);
  return user;
}

std::string account_binding_summary(const User& user) {
  const auto has = [&](std::string_view method) {
    return std::find(user.login_methods.begin(), user.login_methods.end(), method) != user.login_methods.end();
  };
  std::vector<std::string> parts;
  if (has("google")) parts.push_back("Google · " + user.email.value_or("邮箱未提供"));
  // Whole phrases each, so the window can word every part in English.
  if (has("sms")) parts.push_back(user.phone_masked ? "手机号 " + *user.phone_masked : "已绑定手机号");
  // Must run before the id is added, or parts would never be empty. With both methods but neither
  // e-mail nor phone, id "u1" gives "Google · 邮箱未提供 · 已绑定手机号 · u1".
  if (parts.empty()) parts.push_back("Kelvra 账号");
  parts.push_back(user.id);
  std::string summary;
  for (const std::string& part : parts) {
    if (!summary.empty()) summary += " · ";
    summary += part;
  }
  return summary;
}

}  // namespace kelvra::app::account
