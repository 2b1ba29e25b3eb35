// The library's libpulse fixes leave out libpulse's wake-ups of the
// library's loop from its own thread: a timer restarted there, or from
// another thread, must still fire when due, not when the loop next wakes for
// something else (here a guard 20 s on).

#include <gtest/gtest.h>

#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <string>
#include <vector>

#include "audio/cubeb_pulse_fixes/cubeb_pulse_fixes.h"

namespace {

constexpr pa_usec_t soon_usec = 5 * PA_USEC_PER_MSEC;
// Only a lost wake-up would make the loop wait for this one.
constexpr pa_usec_t guard_usec = 20 * PA_USEC_PER_SEC;

struct Timers {
  pa_threaded_mainloop* loop = nullptr;
  pa_mainloop_api* api = nullptr;
  pa_time_event* ready = nullptr;
  bool loop_ready = false;
  pa_time_event* restarter = nullptr;
  pa_time_event* target = nullptr;
  pa_time_event* guard = nullptr;
  timeval guard_at{};
  timeval late_from{};  // halfway to the guard
  std::vector<std::string> fired;
};

timeval after(pa_usec_t usec) {
  timeval when{};
  pa_timeval_add(pa_gettimeofday(&when), usec);
  return when;
}

void on_timer(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* user) {
  auto* timers = static_cast<Timers*>(user);
  if (event == timers->ready) {
    timers->loop_ready = true;
    pa_threaded_mainloop_signal(timers->loop, 0);
    return;
  }
  if (event == timers->restarter) {
    const timeval when = after(soon_usec);
    api->time_restart(timers->target, &when);
    return;
  }
  timeval now{};
  pa_gettimeofday(&now);
  // Fired by the wake-up for the guard's deadline, it would come too late.
  const bool late = pa_timeval_cmp(&now, &timers->late_from) >= 0;
  timers->fired.push_back(event == timers->guard ? "guard" : late ? "target, late" : "target");
  pa_threaded_mainloop_signal(timers->loop, 0);
}

TEST(PulseLoopWakeups, ATimerRestartedOnTheLoopOrFromAnotherThreadFiresWhenDue) {
  for (const bool from_the_loop : {true, false}) {
    SCOPED_TRACE(from_the_loop ? "restarted on the loop's thread" : "restarted from another thread");
    Timers timers;
    {
      kelvra::audio::LibraryPulseCalls library;
      timers.loop = pa_threaded_mainloop_new();
    }
    ASSERT_NE(timers.loop, nullptr);
    timers.api = pa_threaded_mainloop_get_api(timers.loop);
    ASSERT_EQ(pa_threaded_mainloop_start(timers.loop), 0);

    pa_threaded_mainloop_lock(timers.loop);
    timers.guard_at = after(guard_usec);
    timers.late_from = after(guard_usec / 2);
    timers.guard = timers.api->time_new(timers.api, &timers.guard_at, &on_timer, &timers);
    timers.target = timers.api->time_new(timers.api, &timers.guard_at, &on_timer, &timers);
    timers.api->time_restart(timers.target, nullptr);  // disabled until restarted
    const timeval now = after(0);
    timers.ready = timers.api->time_new(timers.api, &now, &on_timer, &timers);
    // The wait gets the lock back only once the loop lets go of it to poll,
    // with the guard as its only deadline.
    while (!timers.loop_ready) pa_threaded_mainloop_wait(timers.loop);
    if (from_the_loop) {
      const timeval at_once = after(0);
      timers.restarter = timers.api->time_new(timers.api, &at_once, &on_timer, &timers);
    } else {
      const timeval when = after(soon_usec);
      timers.api->time_restart(timers.target, &when);
    }
    while (timers.fired.empty()) pa_threaded_mainloop_wait(timers.loop);
    const std::vector<std::string> fired = timers.fired;
    timers.api->time_free(timers.ready);
    if (timers.restarter != nullptr) timers.api->time_free(timers.restarter);
    timers.api->time_free(timers.target);
    timers.api->time_free(timers.guard);
    pa_threaded_mainloop_unlock(timers.loop);
    pa_threaded_mainloop_stop(timers.loop);
    pa_threaded_mainloop_free(timers.loop);

    EXPECT_EQ(fired, std::vector<std::string>{"target"});
  }
}

}  // namespace
