#include "audio/pulse_loop.h"

#include <pulse/rtclock.h>

namespace kelvra::audio {

WaitDeadline::WaitDeadline(pa_context* context, pa_threaded_mainloop* loop)
    : loop_(loop), event_(pa_context_rttime_new(context, pa_rtclock_now() + pulse_answer_deadline, &on_time, this)) {}

WaitDeadline::~WaitDeadline() {
  if (event_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(event_);
}

void WaitDeadline::on_time(pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
  auto* deadline = static_cast<WaitDeadline*>(user);
  deadline->passed_ = true;
  pa_threaded_mainloop_signal(deadline->loop_, 0);
}

bool connect_and_wait_ready(pa_threaded_mainloop* loop, pa_context* context) {
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  if (pa_threaded_mainloop_start(loop) < 0) return false;
  LoopLock lock(loop);
  WaitDeadline deadline(context, loop);
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) return true;
    if (!PA_CONTEXT_IS_GOOD(state) || deadline.passed()) return false;
    pa_threaded_mainloop_wait(loop);
  }
}

bool await_operation(pa_threaded_mainloop* loop, pa_context* context, pa_operation* operation,
                     const std::atomic<bool>& lost) {
  WaitDeadline deadline(context, loop);
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && !lost.load() && !deadline.passed()) {
    pa_threaded_mainloop_wait(loop);
  }
  return pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
}

}  // namespace kelvra::audio
