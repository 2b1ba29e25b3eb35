#pragma once

#include <string>

#include "base/environment.h"

namespace kelvra::providers {

// Where an enrollment client's requests go. The program passes none: the
// services' own hosts and the process's proxy settings. No environment
// variable changes a host, so the key cannot be sent elsewhere from outside.
struct EnrollmentRoute {
  std::string service_host;  // host[:port] in place of the service's host
  const Environment* environment = nullptr;  // null: the process's own
};

}  // namespace kelvra::providers
