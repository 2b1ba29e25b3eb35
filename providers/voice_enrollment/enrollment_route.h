#pragma once

#include <string>

#include "base/environment.h"

namespace kelvra::providers {

// Where an enrollment client's requests go. The program passes none: the
// services' own hosts and the process's proxy settings. No environment
// variable changes a host, so the key cannot be sent elsewhere from outside.
struct EnrollmentRoute {
  // host[:port] in place of the service's host; `{}` spelled out, as GCC 12
  // otherwise takes it for maybe uninitialized where an initialiser skips it.
  std::string service_host{};
  const Environment* environment = nullptr;  // null: the process's own
};

}  // namespace kelvra::providers
