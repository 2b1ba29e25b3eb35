/*
 * Keeps one set of dead capture ends for a single server at a time, with each call taking the
 * mutex, so ends recorded under one cookie never answer for another.
 */
#include "app/listen/meeting_bus_memory.h"

namespace kelvra::app::listen {

void MeetingBusMemory::found_dead(std::uint32_t cookie, const std::string& capture_id) {
  std::lock_guard lock(mutex_);
  // Another server: what the one before did says nothing of it.
  if (cookie_ != cookie) dead_.clear();
  cookie_ = cookie;
  dead_.insert(capture_id);
}

void MeetingBusMemory::found_alive(std::uint32_t cookie, const std::string& capture_id) {
  std::lock_guard lock(mutex_);
  // A late report about an earlier server leaves the current one's set alone.
  if (cookie_ == cookie) dead_.erase(capture_id);
}

bool MeetingBusMemory::dead(std::uint32_t cookie, const std::string& capture_id) const {
  std::lock_guard lock(mutex_);
  return cookie_ == cookie && dead_.contains(capture_id);
}

bool MeetingBusMemory::empty() const {
  std::lock_guard lock(mutex_);
  return dead_.empty();
}

}  // namespace kelvra::app::listen
