#pragma once

// What the libpulse clients of their own (the server watch, the device-change
// count) share: a threaded loop's lock, a deadline for a wait on the loop,
// and a connection that gives up on a server that never answers.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <stop_token>

#include "base/build_slowness.h"
#include "base/wait_budget.h"

namespace kelvra::audio {

// How long any question to the server is waited for (the connection too):
// 2 s, four times that under ThreadSanitizer. The answer is read by this
// process's loop thread, which ThreadSanitizer slows as it slows the
// library's calls (bounded_library.h): with 2 s there, a loaded machine
// made the server watch give up connecting well before the library's
// bound, and the library's start failed with it. AddressSanitizer's
// slowness leaves 2 s enough, and its tests hold the frozen server's
// notice to it. libpulse's own limit is 30 s, far too long for the audio
// control thread, and it ends such a request as if it had been answered.
inline constexpr int pulse_answer_slowness = build_slowness >= 4 ? build_slowness : 1;
inline constexpr pa_usec_t pulse_answer_deadline = 2 * pulse_answer_slowness * PA_USEC_PER_SEC;

class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// Ends a wait on the loop once the answer deadline has passed, or sooner
// under the calling thread's wait budget (base/wait_budget.h); `quit` and
// the budget's stop are looked at every tenth of a second. Made, used and
// destroyed with the loop's lock held.
class WaitDeadline {
 public:
  WaitDeadline(pa_context* context, pa_threaded_mainloop* loop, std::stop_token quit = {});
  ~WaitDeadline();
  WaitDeadline(const WaitDeadline&) = delete;
  WaitDeadline& operator=(const WaitDeadline&) = delete;

  bool passed() const { return passed_ || event_ == nullptr; }

 private:
  static void on_time(pa_mainloop_api*, pa_time_event*, const timeval*, void* user);
  bool looks_at_stops() const { return budget_.budgeted() || quit_.stop_possible(); }

  BudgetedWait budget_;
  std::stop_token quit_;
  pa_context* context_;
  pa_threaded_mainloop* loop_;
  pa_usec_t end_;
  pa_time_event* event_;
  bool passed_ = false;
};

// Connects `context` (never autospawning: found the way every libpulse
// client finds its server) and starts `loop`, then waits until the context
// is ready. False when it fails, the deadline passes (a frozen server
// accepts the connection and then says nothing) or `quit` is requested
// (whoever requests it signals the loop). The context's state callback must
// signal the loop. Takes the loop's lock itself.
bool connect_and_wait_ready(pa_threaded_mainloop* loop, pa_context* context, const std::stop_token& quit = {});

// A threaded loop and a context of its own on it. Its owner stops the loop's
// thread first (`stop`: no callback runs once it returns), ends what it has
// outstanding, and leaves the rest to this.
class PulseClient {
 public:
  PulseClient();
  ~PulseClient();
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  // Names the loop's thread, makes the context with the owner's callbacks
  // and connects it (connect_and_wait_ready).
  bool open(const char* client_name, const char* thread_name, pa_context_notify_cb_t on_state,
            pa_context_subscribe_cb_t on_event, void* owner, const std::stop_token& quit = {});
  void stop();

  pa_threaded_mainloop* loop() const { return loop_; }
  pa_context* context() const { return context_; }

 private:
  pa_threaded_mainloop* loop_;
  pa_context* context_ = nullptr;
};

// Waits with the loop's lock held until `operation` has ended, `lost` is
// set (the connection went down), the deadline has passed or `quit` is
// requested (whoever requests it signals the loop); true when it has ended.
bool await_operation(pa_threaded_mainloop* loop, pa_context* context, pa_operation* operation,
                     const std::atomic<bool>& lost, const std::stop_token& quit = {});

}  // namespace kelvra::audio
