#pragma once

#include <string>
#include <string_view>

namespace kelvra {

// Names the calling thread. The system keeps at most 15 bytes (the name is
// cut at a character boundary); the full name stays readable through
// current_thread_name() for log lines.
void set_current_thread_name(std::string_view full_name);
const std::string& current_thread_name();

// The name the system gets for `full_name`: at most 15 bytes, "kelvra-" dropped
// when that is needed to fit.
std::string system_thread_name(std::string_view full_name);

}  // namespace kelvra
