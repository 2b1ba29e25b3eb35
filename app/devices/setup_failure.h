#pragma once

#include <string>
#include <string_view>

namespace kelvra::app::devices {

// The reason the setup program gave for failing: its last
// "KELVRA_DRIVER_SETUP <reason>" line of standard error, at most 300 bytes
// of it, as valid UTF-8; empty when it gave none.
std::string setup_failure_reason(std::string_view errors);

// What the window says of a failed setup program that ended with
// `exit_code` ("1", "signal: 9") and gave `reason`: a phrase of its own for
// the reasons the setup program is known to give (its driver package
// failing the digest check or missing a file, the sound server refusing the
// new device or not answering); the code and the reason as given for any
// other. In Chinese; the runtime text table has each phrase in English.
std::string setup_failure_text(std::string_view exit_code, std::string_view reason);

}  // namespace kelvra::app::devices
