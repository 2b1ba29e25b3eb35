/*
 * Connects to a PulseAudio server and waits for its answers on a threaded mainloop, without
 * letting a mute server hold the caller. A wait here checks the state, then sleeps until the
 * mainloop is signalled. The timer of WaitDeadline gives one such signal, so the sleep ends even
 * if the server sends nothing. PulseClient owns loop and context and stops the thread before
 * taking them apart.
 */
#include "audio/pulse_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <pulse/rtclock.h>

namespace kelvra::audio {

namespace {

// How often a wait under a budget looks at the budget's stop.
constexpr pa_usec_t stop_look = PA_USEC_PER_SEC / 10;

}  // namespace

// The budget runs on the steady clock and the timer on libpulse's own, so only the time left is
// carried over: 2 s left becomes now + 2 s. A deadline already past counts as 0, since a negative
// span cast to the unsigned pa_usec_t would become a huge wait.
WaitDeadline::WaitDeadline(pa_context* context, pa_threaded_mainloop* loop, std::stop_token quit)
    : budget_(std::chrono::steady_clock::now() + std::chrono::microseconds(pulse_answer_deadline)),
      quit_(std::move(quit)),
      context_(context),
      loop_(loop),
      end_(pa_rtclock_now() + static_cast<pa_usec_t>(std::max<std::int64_t>(
                                  0, std::chrono::duration_cast<std::chrono::microseconds>(
                                         budget_.deadline() - std::chrono::steady_clock::now())
                                         .count()))),
      event_(pa_context_rttime_new(context, looks_at_stops() ? std::min(end_, pa_rtclock_now() + stop_look) : end_,
                                   &on_time, this)) {}

// Freed under the loop's lock, so the timer cannot fire into a destroyed object.
WaitDeadline::~WaitDeadline() {
  if (event_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(event_);
}

void WaitDeadline::on_time(pa_mainloop_api*, pa_time_event* event, const timeval*, void* user) {
  auto* deadline = static_cast<WaitDeadline*>(user);
  const pa_usec_t now = pa_rtclock_now();
  if (now < deadline->end_ && !deadline->budget_.over() && !deadline->quit_.stop_requested()) {
    // Nothing to end yet: fires again in 0.1 s, or at the end if that is nearer.
    pa_context_rttime_restart(deadline->context_, event, std::min(deadline->end_, now + stop_look));
    return;
  }
  deadline->passed_ = true;
  pa_threaded_mainloop_signal(deadline->loop_, 0);
}

bool connect_and_wait_ready(pa_threaded_mainloop* loop, pa_context* context, const std::stop_token& quit) {
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  if (pa_threaded_mainloop_start(loop) < 0) return false;
  // Declared before the deadline, so the lock is released only after the timer is freed. A context
  // that became ready before the lock is seen without waiting.
  LoopLock lock(loop);
  WaitDeadline deadline(context, loop, quit);
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) return true;
    if (!PA_CONTEXT_IS_GOOD(state) || deadline.passed() || quit.stop_requested()) return false;
    pa_threaded_mainloop_wait(loop);
  }
}

PulseClient::PulseClient() : loop_(pa_threaded_mainloop_new()) {}

PulseClient::~PulseClient() {
  if (loop_ == nullptr) return;
  stop();
  if (context_ != nullptr) {
    // Cleared first, since disconnecting changes the state and would otherwise call back into an
    // owner that is being destroyed.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  pa_threaded_mainloop_free(loop_);
}

bool PulseClient::open(const char* client_name, const char* thread_name, pa_context_notify_cb_t on_state,
                       pa_context_subscribe_cb_t on_event, void* owner, const std::stop_token& quit) {
  if (loop_ == nullptr) return false;
  pa_threaded_mainloop_set_name(loop_, thread_name);
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), client_name);
  if (context_ == nullptr) return false;
  pa_context_set_state_callback(context_, on_state, owner);
  pa_context_set_subscribe_callback(context_, on_event, owner);
  return connect_and_wait_ready(loop_, context_, quit);
}

// Stopping a loop whose thread has ended, or never started, does nothing.
void PulseClient::stop() {
  if (loop_ != nullptr) pa_threaded_mainloop_stop(loop_);
}

bool await_operation(pa_threaded_mainloop* loop, pa_context* context, pa_operation* operation,
                     const std::atomic<bool>& lost, const std::stop_token& quit) {
  WaitDeadline deadline(context, loop, quit);
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && !lost.load() && !deadline.passed() &&
         !quit.stop_requested()) {
    pa_threaded_mainloop_wait(loop);
  }
  // Read afresh, so an answer that came together with the deadline still counts. A cancelled
  // operation also counts as ended.
  return pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
}

}  // namespace kelvra::audio
