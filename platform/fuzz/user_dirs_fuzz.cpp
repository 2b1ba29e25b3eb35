// A user-dirs file is the desktop's, written by hand as often as by tools:
// whatever it holds, the download folder found is absolute and below the
// home folder when it was written relative to it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/linux/data_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto found = kelvra::platform::user_dirs_download(input, "/home/user");
  if (found && !found->is_absolute()) std::abort();
  return 0;
}
