#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "api/ui_dispatcher.h"

namespace kelvra::testing {

// A UiDispatcher whose "event loop" is the test: `start` and `stop` mark the
// loop as running or not, and `run_pending` runs the queued closures on the
// calling thread, which acts as the UI thread. `post` may be called from any
// thread; a closure posted while the loop is not running is dropped, and
// `stop` drops what is still queued.
class ManualDispatcher final : public api::UiDispatcher {
 public:
  void post(std::function<void()> closure) override;

  void start();
  void stop();

  // Runs queued closures in order, including those they post, until none is
  // left. Returns how many ran.
  std::size_t run_pending();

  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  bool running_ = false;
  std::deque<std::function<void()>> queue_;
};

}  // namespace kelvra::testing
