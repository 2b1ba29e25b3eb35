// The strict JSON readers on any bytes: never crash, never read out of
// bounds, and a text read as one record type is read the same way twice. A
// refusal's text as the window shows it holds neither token, nothing that
// changes how the line reads, and stays short.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/account_messages.h"
#include "app/account/account_records.h"
#include "app/listen/process_rows_document.h"
#include "base/unicode.h"

namespace {

template <class Record>
void read_twice(std::string_view text) {
  auto first = kelvra::app::account::read_account_record<Record>(text);
  auto second = kelvra::app::account::read_account_record<Record>(text);
  if (first.ok() != second.ok() || (first.ok() && !(*first == *second))) std::abort();
}

bool shows_plainly(char32_t c) {
  return !(c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0x3164);
}

void check_shown(std::string_view text) {
  using namespace kelvra::app::account;
  auto error = read_account_record<ServerError>(text);
  if (!error) return;
  static const std::vector<std::string> tokens = {"at-Fuzz7Secret", "rt-Fuzz8Secret"};
  const std::string shown = server_error_message("/v1/me", *error, tokens);
  for (const std::string& token : tokens) {
    if (shown.find(token) != std::string::npos) std::abort();
  }
  // Each character kept becomes at most "\u{e01ef}", and "…" may follow.
  if (shown.size() > 9 * server_error_characters_max + 3) std::abort();
  for (std::size_t i = 0; i < shown.size();) {
    auto decoded = kelvra::decode_utf8_at(shown, i);
    if (!decoded || !shows_plainly(decoded->code_point)) std::abort();
    i += decoded->length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::account;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_twice<Profile>(text);
  read_twice<ServiceNodes>(text);
  read_twice<TokenResponse>(text);
  read_twice<SmsSendResponse>(text);
  read_twice<AuthCapabilities>(text);
  read_twice<RechargeIntent>(text);
  read_twice<ServerError>(text);
  check_shown(text);
  (void)kelvra::app::listen::read_process_rows(text);
  return 0;
}
