// Load, save, reload of settings.toml must be a fixed point: whatever a
// load accepts, the saved text loads back to the same record and saves to
// the same text. Receipts are compared as a load returns them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/store/settings_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::store;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto loaded = read_settings_document(input);
  if (!loaded) return 0;
  auto saved = write_settings_document(*loaded);
  if (!saved) return 0;  // an unsigned time above the largest TOML integer cannot be read in
  auto reloaded = read_settings_document(*saved);
  if (!reloaded || !(*reloaded == *loaded)) std::abort();
  auto saved_again = write_settings_document(*reloaded);
  if (!saved_again || *saved_again != *saved) std::abort();
  return 0;
}
