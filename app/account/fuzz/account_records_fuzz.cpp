// The strict JSON readers on any bytes: never crash, never read out of
// bounds, and a text read as one record type is read the same way twice.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/account/account_records.h"
#include "app/listen/process_rows_document.h"

namespace {

template <class Record>
void read_twice(std::string_view text) {
  auto first = kelvra::app::account::read_account_record<Record>(text);
  auto second = kelvra::app::account::read_account_record<Record>(text);
  if (first.ok() != second.ok() || (first.ok() && !(*first == *second))) std::abort();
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
  (void)kelvra::app::read_process_rows(text);
  return 0;
}
