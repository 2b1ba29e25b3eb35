/*
 * Tracks one capture's silence to tell a stalled stream from a frozen server. Silence for the
 * whole wait makes a question due, and a prompt answer followed by more silence means stalled. A
 * slow or missing answer returns to listening with the silence restarted.
 */
#include "audio/capture_stall.h"

#include <algorithm>

namespace kelvra::audio {

CaptureStallAccount::CaptureStallAccount(Clock::time_point now) : silent_since_(now) {}

void CaptureStallAccount::delivered(Clock::time_point now) {
  silent_since_ = now;
  wait_ = capture_stall_limit;
  reopens_ = 0;
  phase_ = Phase::Listening;
}

void CaptureStallAccount::paused(Clock::time_point now) {
  silent_since_ = now;
  phase_ = Phase::Listening;
}

bool CaptureStallAccount::question_due(Clock::time_point now) const {
  return phase_ == Phase::Listening && now - silent_since_ >= wait_;
}

void CaptureStallAccount::asked(Clock::time_point now) {
  asked_at_ = now;
  phase_ = Phase::Asked;
}

void CaptureStallAccount::answered(Clock::time_point now) {
  if (phase_ != Phase::Asked) return;
  if (now - asked_at_ >= frozen_answer) {
    // Keeps the wait and the reopen count, so a frozen server does not undo the back-off.
    paused(now);
    return;
  }
  answered_at_ = now;
  phase_ = Phase::Answered;
}

void CaptureStallAccount::unanswered(Clock::time_point now) {
  if (phase_ == Phase::Asked) paused(now);
}

bool CaptureStallAccount::stalled(Clock::time_point now) const {
  return phase_ == Phase::Answered && now - answered_at_ >= stall_settle && now - silent_since_ >= wait_;
}

void CaptureStallAccount::reopened(Clock::time_point now) {
  // From 5 s the wait goes to 10, 20, 40 and then 60 s, where 80 is capped.
  wait_ = std::min<Clock::duration>(wait_ * 2, longest_stall_wait);
  ++reopens_;
  silent_since_ = now;
  phase_ = Phase::Listening;
}

std::chrono::milliseconds CaptureStallAccount::silent_for(Clock::time_point now) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - silent_since_);
}

}  // namespace kelvra::audio
