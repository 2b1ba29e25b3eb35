// The login entry is the user's as much as the program's (a desktop's
// "Startup applications" panel edits it): whatever it holds, editing its
// program keeps every other line and the user's choice to turn it off.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/linux/login_entry_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::platform;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool off = login_entry_turned_off(input);
  const std::string edited = with_login_entry_program(input, "\"/opt/k/kelvra-driver-setup\" --at-login", "/opt/k/x");
  if (login_entry_turned_off(edited) != off) std::abort();
  if (with_login_entry_program(input, "", "") != with_login_entry_program(edited, "", "")) std::abort();
  return 0;
}
