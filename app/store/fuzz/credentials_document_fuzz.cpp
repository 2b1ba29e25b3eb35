// The credentials reader on any decrypted text: never crashes, and what it
// accepts writes back to a document that reads to the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/store/credentials_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::store;
  auto credentials = read_credentials_document(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!credentials) return 0;
  auto again = read_credentials_document(write_credentials_document(*credentials));
  if (!again || !(*again == *credentials)) std::abort();
  return 0;
}
