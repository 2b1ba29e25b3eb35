/*
 * Simulates timers on a clock kept in a state that the timers object owns and its handles reach
 * weakly. Starting a timer adds an entry and returns a handle; destroying that handle takes the
 * entry out, and so does firing a single shot. `advance` picks the earliest due entry, sets the
 * clock to its due time and then calls it, searching afresh every round, so a callback may start
 * or drop timers.
 */
#include "testing/window/manual_timers.h"

#include <algorithm>

#include "base/check.h"

namespace kelvra::testing {

struct ManualTimers::Entry {
  std::uint64_t order = 0;
  std::chrono::milliseconds due{0};
  std::chrono::milliseconds interval{0};  // zero: fires once
  std::function<void()> callback;
  bool active = true;
};

struct ManualTimers::Shared {
  std::chrono::milliseconds now{0};
  std::uint64_t next_order = 0;
  std::vector<std::shared_ptr<Entry>> entries;

  // An entry already gone is fine: a fired single shot is removed again when its handle dies. Pass
  // a pointer that is not itself an element of `entries`, since the erase moves elements while
  // comparing.
  void remove(const std::shared_ptr<Entry>& entry) {
    entry->active = false;
    std::erase(entries, entry);
  }
};

// Holds the timer weakly: the timers object may go first.
class ManualTimers::Handle final : public api::UiTimer {
 public:
  Handle(std::weak_ptr<Shared> shared, std::shared_ptr<Entry> entry)
      : shared_(std::move(shared)), entry_(std::move(entry)) {}
  ~Handle() override {
    if (auto shared = shared_.lock()) shared->remove(entry_);
  }

 private:
  std::weak_ptr<Shared> shared_;
  std::shared_ptr<Entry> entry_;
};

ManualTimers::ManualTimers() : shared_(std::make_shared<Shared>()) {}
ManualTimers::~ManualTimers() = default;

std::unique_ptr<api::UiTimer> ManualTimers::start_repeating(std::chrono::milliseconds interval,
                                                            std::function<void()> tick) {
  KELVRA_CHECK(interval.count() > 0, "a repeating timer needs an interval above zero");
  repeating_started_.push_back(interval);
  return start(interval, interval, std::move(tick));
}

std::unique_ptr<api::UiTimer> ManualTimers::start_single_shot(std::chrono::milliseconds delay,
                                                              std::function<void()> fire) {
  // A negative delay counts as zero. Such a timer is due at once but waits for the next `advance`,
  // even one by zero.
  return start(std::max(delay, std::chrono::milliseconds(0)), std::chrono::milliseconds(0), std::move(fire));
}

std::unique_ptr<api::UiTimer> ManualTimers::start(std::chrono::milliseconds first_due_in,
                                                  std::chrono::milliseconds interval,
                                                  std::function<void()> callback) {
  auto entry = std::make_shared<Entry>();
  entry->order = shared_->next_order++;
  entry->due = shared_->now + first_due_in;
  entry->interval = interval;
  entry->callback = std::move(callback);
  shared_->entries.push_back(entry);
  return std::make_unique<Handle>(shared_, entry);
}

void ManualTimers::advance(std::chrono::milliseconds by) {
  const auto target = shared_->now + by;
  for (;;) {
    std::shared_ptr<Entry> next;
    for (const auto& entry : shared_->entries) {
      if (entry->due > target) continue;
      if (!next || entry->due < next->due || (entry->due == next->due && entry->order < next->order)) next = entry;
    }
    if (!next) break;
    shared_->now = next->due;
    if (next->interval.count() > 0) {
      // Moved on from the due time and before the call, so long steps skip no tick: from 0, an
      // interval of 250 advanced by 1000 ticks at 250, 500, 750 and 1000.
      next->due += next->interval;
    } else {
      shared_->remove(next);
    }
    // A copy: the tick may drop its own timer.
    auto callback = next->callback;
    callback();
  }
  shared_->now = target;
}

std::chrono::milliseconds ManualTimers::now() const { return shared_->now; }

std::size_t ManualTimers::active() const { return shared_->entries.size(); }

}  // namespace kelvra::testing
