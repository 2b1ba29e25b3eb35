#include "app/managed/phone_number.h"

#include <algorithm>

namespace kelvra::app::managed {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string normalize_phone_number(std::string_view country_code, std::string_view number) {
  std::string cleaned;
  for (char c : trim(number)) {
    if (c != ' ' && c != '-') cleaned += c;
  }
  if (!cleaned.empty() && cleaned.front() == '+') return cleaned;
  std::string code(trim(country_code));
  if (code.empty()) code = "+86";
  if (code.front() != '+') code.insert(code.begin(), '+');
  return code + cleaned;
}

bool phone_number_valid(std::string_view phone) {
  if (phone.size() < 9 || phone.size() > 16 || phone.front() != '+') return false;
  const auto digits = phone.substr(1);
  return digits.front() != '0' && std::all_of(digits.begin(), digits.end(), is_digit);
}

std::string six_digit_code(std::string_view typed) {
  const auto code = trim(typed);
  if (code.size() != 6 || !std::all_of(code.begin(), code.end(), is_digit)) return {};
  return std::string(code);
}

}  // namespace kelvra::app::managed
