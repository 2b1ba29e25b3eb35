#pragma once

// The phone number the SMS sign-in and phone-linking actions send, built
// from the window's country-code and number fields, and the checks made
// on it and on a typed code before anything is sent.

#include <string>
#include <string_view>

namespace kelvra::app::managed {

// The number without blanks around it and without spaces and "-" inside;
// a number that then starts with "+" stands alone, else the trimmed
// country code goes in front ("+86" when empty, "+" added when missing).
// No validation.
std::string normalize_phone_number(std::string_view country_code, std::string_view number);

// The window's name for the same composition.
inline std::string compose_phone_number(std::string_view country_code, std::string_view number) {
  return normalize_phone_number(country_code, number);
}

// "+" and 8 to 15 ASCII digits, the first not "0".
bool phone_number_valid(std::string_view phone);

// Exactly six ASCII digits once trimmed; gives the trimmed code or empty.
std::string six_digit_code(std::string_view typed);

}  // namespace kelvra::app::managed
