#pragma once

#include <memory>

#include "base/watch.h"

namespace kelvra::app::session {

// The stop signal of one started direction: false while it runs, true once
// it must stop. Copies share it, so the session loop and the account refresh
// task can both set it. Every subscriber sees a change once a stop was
// requested, also one requested before it subscribed. Thread-safe.
class DirectionStop {
 public:
  DirectionStop();

  void request_stop() const;
  bool stop_requested() const;
  WatchReceiver<bool> subscribe() const;

 private:
  struct Shared {
    Shared();
    Watch<bool> watch;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace kelvra::app::session
