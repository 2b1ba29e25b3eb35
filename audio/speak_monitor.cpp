/*
 * Gates a playback queue with one atomic word that holds an enabled flag in bit 0 and a generation
 * count above it. Control methods serialise on control_mutex_ and, when queued audio must not
 * survive a change, flush it and move the count on. The audible_word and monitor_accepts checks
 * take no lock; they compare words, so one obtained before a reset no longer matches.
 */
#include "audio/speak_monitor.h"

#include <algorithm>

namespace kelvra::audio {
namespace {

constexpr std::uint64_t enabled_bit = 1;

}  // namespace

SpeakMonitor::SpeakMonitor(std::shared_ptr<const GenerationCounter> speak_generation, bool enabled,
                           std::uint8_t volume_percent)
    : queue_(queue_capacity),
      speak_generation_(std::move(speak_generation)),
      generation_(enabled ? enabled_bit : 0),
      volume_percent_(std::min<std::uint32_t>(volume_percent, 100)) {}

std::shared_ptr<SpeakMonitor> new_monitor(std::shared_ptr<const GenerationCounter> speak_generation,
                                          bool enabled, std::uint8_t volume_percent) {
  return std::make_shared<SpeakMonitor>(std::move(speak_generation), enabled, volume_percent);
}

// Needs control_mutex_ held, since the load and the stores are separate steps. The word stays
// disabled during the flush: 5 (enabled) becomes 6, then 7.
void SpeakMonitor::reset_locked(bool enabled) {
  const std::uint64_t moved_on = (generation_.load() & ~enabled_bit) + 2;
  generation_.store(moved_on);
  queue_.flush_playback();
  last_fed_generation_.store(0);
  generation_.store(moved_on | (enabled ? enabled_bit : 0));
}

void SpeakMonitor::reset_monitor() {
  std::lock_guard control(control_mutex_);
  reset_locked((generation_.load() & enabled_bit) != 0);
}

void SpeakMonitor::set_monitor_volume(std::uint8_t percent) {
  std::lock_guard control(control_mutex_);
  const std::uint32_t stored = std::min<std::uint32_t>(percent, 100);
  const std::uint32_t before = volume_percent_.exchange(stored);
  // Only crossing zero resets: 50 to 80 keeps the queue, 50 to 0 flushes it.
  if ((before == 0) != (stored == 0)) reset_locked((generation_.load() & enabled_bit) != 0);
}

void SpeakMonitor::set_monitor_enabled(bool enabled) {
  std::lock_guard control(control_mutex_);
  if (enabled != ((generation_.load() & enabled_bit) != 0)) reset_locked(enabled);
}

void SpeakMonitor::set_monitor_format(std::uint32_t rate_hz, std::uint16_t channels) {
  std::lock_guard control(control_mutex_);
  // Read before the bit is cleared, or the reset would leave the monitor disabled.
  const bool enabled = (generation_.load() & enabled_bit) != 0;
  generation_.fetch_and(~enabled_bit);
  queue_.set_playback_format(rate_hz, channels);
  reset_locked(enabled);
}

void SpeakMonitor::set_monitor_output_attached(bool attached) {
  std::lock_guard control(control_mutex_);
  const bool was_attached = output_attached_.exchange(attached);
  if (was_attached && !attached) reset_locked((generation_.load() & enabled_bit) != 0);
}

bool SpeakMonitor::audible(std::uint64_t word) const {
  return (word & enabled_bit) != 0 && output_attached_.load() && volume_percent_.load() != 0;
}

std::optional<std::uint64_t> SpeakMonitor::audible_word() const {
  const std::uint64_t word = generation_.load();
  // Flag, attachment and volume are separate atomics, so both are checked again around an
  // unchanged word.
  if (!audible(word) || generation_.load() != word || !audible(word)) return std::nullopt;
  return word;
}

bool SpeakMonitor::monitor_accepts(std::uint64_t speak_generation, std::uint64_t word) const {
  return audible(word) && generation_.load() == word && speak_generation_->load() == speak_generation;
}

}  // namespace kelvra::audio
