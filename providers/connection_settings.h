#pragma once

#include <memory>
#include <string>

#include "base/environment.h"
#include "base/timings.h"
#include "providers/idle_timer.h"

namespace kelvra::providers {

// What a session takes from its surroundings. Tests point the host at a
// local server and drive the writer's idle timer by hand. The environment
// and the timings must outlive the provider.
struct ConnectionSettings {
  std::string service_host;  // host[:port] of the default endpoint; empty: the service's own
  const Environment* environment = &Environment::system();
  const Timings* timings = &Timings::defaults();
  std::shared_ptr<IdleTimer> idle_timer = system_idle_timer();
};

}  // namespace kelvra::providers
