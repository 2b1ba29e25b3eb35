#pragma once

#include <chrono>
#include <cstdint>

namespace kelvra::audio {

// The one rule by which a capture stream that delivers nothing is opened
// again, for the capture program and for the followers alike. A quiet room
// or player still delivers frames of silence, so a stream that delivers no
// frame at all has stalled (after some PipeWire freezes a node stops
// producing for every client); but so does every stream of a server that is
// frozen, and that is no stall. So silence counts only over time in which
// the server answered: once a stream has been silent for the current wait,
// the server is asked; an answer slower than `frozen_answer` means it was
// frozen meanwhile, and the silence counts from the answer on; a prompt one
// makes the stream stalled only if it still delivers nothing a settle time
// later, once what the server held has been taken. Each fruitless reopen
// doubles the wait, up to `longest_stall_wait`; after
// `reopens_before_dead` of them the capture is dead (the window says so).
// A delivery forgets it all.
inline constexpr std::chrono::milliseconds capture_stall_limit{5000};
inline constexpr std::chrono::milliseconds longest_stall_wait{60000};
inline constexpr std::chrono::milliseconds frozen_answer{500};
inline constexpr std::chrono::milliseconds stall_settle{1000};
inline constexpr std::uint32_t reopens_before_dead = 2;

// One capture's account; it lives across the reopens of its stream. Times
// are the caller's monotonic clock. One thread.
class CaptureStallAccount {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CaptureStallAccount(Clock::time_point now);

  // The stream delivered at `now`.
  void delivered(Clock::time_point now);
  // The stream is paused on purpose (a corked player): its silence so far
  // does not count; the back-off stays.
  void paused(Clock::time_point now);
  // Whether the server should be asked now: silent for the wait, no
  // question out and no answer waiting to settle.
  bool question_due(Clock::time_point now) const;
  // The question goes out at `now`.
  void asked(Clock::time_point now);
  // Its answer came at `now` (ignored when none was out).
  void answered(Clock::time_point now);
  // No answer (the question timed out): the server is frozen, so the
  // silence counts from `now`.
  void unanswered(Clock::time_point now);
  // Stalled: silent for the wait within answered time, and still so a
  // settle time after a prompt answer.
  bool stalled(Clock::time_point now) const;
  // Opened again as stalled at `now`: the wait doubles.
  void reopened(Clock::time_point now);
  // Delivered nothing through `reopens_before_dead` reopens in a row.
  bool dead() const { return reopens_ >= reopens_before_dead; }
  std::uint32_t reopens() const { return reopens_; }
  std::chrono::milliseconds silent_for(Clock::time_point now) const;
  Clock::duration wait() const { return wait_; }

 private:
  enum class Phase { Listening, Asked, Answered };

  Clock::time_point silent_since_;
  Clock::time_point asked_at_{};
  Clock::time_point answered_at_{};
  Clock::duration wait_ = capture_stall_limit;
  std::uint32_t reopens_ = 0;
  Phase phase_ = Phase::Listening;
};

}  // namespace kelvra::audio
