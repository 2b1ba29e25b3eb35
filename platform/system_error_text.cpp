/*
 * Formats a failed call's context and errno value as one line, such as "open: No such file or
 * directory (2)".
 */
#include "platform/system_error_text.h"

#include <fmt/format.h>

#include <system_error>

namespace kelvra::platform {

std::string system_error_text(std::string_view context, int error_number) {
  return fmt::format("{}: {} ({})", context, std::generic_category().message(error_number), error_number);
}

}  // namespace kelvra::platform
