// The strict JSON readers on any bytes: never crash, never read out of
// bounds, and a text read as one record type is read the same way twice. A
// refusal's text and a profile's words as the window shows them hold neither
// token, nothing that changes how the line reads, and stay short. What
// "changes how the line reads" comes from the Unicode data itself, not from
// the escaper's own table: what is invisible stays raw only where it joins
// real text (testing/joining_oracle.h).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/account_messages.h"
#include "app/account/account_records.h"
#include "app/listen/process_rows_document.h"
#include "base/unicode.h"
#include "testing/joining_oracle.h"

namespace {

template <class Record>
void read_twice(std::string_view text) {
  auto first = kelvra::app::account::read_account_record<Record>(text);
  auto second = kelvra::app::account::read_account_record<Record>(text);
  if (first.ok() != second.ok() || (first.ok() && !(*first == *second))) std::abort();
}

const kelvra::testing::JoiningOracle* oracle = nullptr;

void expect_plain(std::string_view shown) {
  if (!oracle->shows_plainly(shown)) std::abort();
}

void check_profile_words(std::string_view text) {
  using namespace kelvra::app::account;
  auto profile = read_account_record<Profile>(text);
  if (!profile) return;
  const User user = shown_user(profile->user);
  for (const std::string* word : {&user.id, &user.display_name}) {
    if (word->size() > 9 * profile_word_characters_max + 3) std::abort();
    expect_plain(*word);
  }
  if (user.email) expect_plain(*user.email);
  if (user.phone_masked) expect_plain(*user.phone_masked);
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
  expect_plain(shown);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const kelvra::testing::JoiningOracle loaded;
  if (!loaded.loaded()) {
    std::fprintf(stderr, "no %s; scripts/setup.sh installs unicode-data\n", kelvra::testing::derived_core_properties_path);
    std::abort();
  }
  oracle = &loaded;
  return 0;
}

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
  check_profile_words(text);
  (void)kelvra::app::listen::read_process_rows(text);
  return 0;
}
