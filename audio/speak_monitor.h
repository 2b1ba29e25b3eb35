#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "audio/playback_queue.h"

namespace kelvra::audio {

// A direction's generation: the session engine moves it on at every stop of
// the direction; audio stamped with an older value is stale.
using GenerationCounter = std::atomic<std::uint64_t>;

// Plays the Speak direction's translation a second time, quietly, in the
// user's own output. Holds the user's switches, its own queue of audio at the
// output rate, and a generation word that makes every message and every
// queued sample from before a switch change stale.
//
// The word: bit 0 is the enabled switch, the other bits count resets (each
// adds 2). During a reset the word reads as disabled.
//
// Threads: the switch operations come from the UI, the audio control and the
// output-follower threads and are serialised by the "monitor control" lock;
// the forwarders, the feed task and the output callback read the atomics
// without any lock.
class SpeakMonitor {
 public:
  static constexpr std::uint64_t queue_capacity = 192'000;

  // Volume above 100 is stored as 100.
  SpeakMonitor(std::shared_ptr<const GenerationCounter> speak_generation, bool enabled,
               std::uint8_t volume_percent);
  SpeakMonitor(const SpeakMonitor&) = delete;
  SpeakMonitor& operator=(const SpeakMonitor&) = delete;

  // Invalidates everything queued or in flight.
  void reset_monitor();
  // Stores min(percent, 100); resets when the monitor turns silent or audible.
  void set_monitor_volume(std::uint8_t percent);
  // Resets and stores the switch when it changes.
  void set_monitor_enabled(bool enabled);
  // For the open of the output stream that mixes the monitor: the queue takes
  // that stream's format, and everything queued before is dropped.
  void set_monitor_format(std::uint32_t rate_hz, std::uint16_t channels);
  // Resets when an attached output goes away.
  void set_monitor_output_attached(bool attached);

  // Whether audio of Speak generation `speak_generation`, offered under
  // monitor word `word`, may still enter: enabled, attached, audible, the word
  // unchanged and the generation current.
  bool monitor_accepts(std::uint64_t speak_generation, std::uint64_t word) const;
  // The word when the monitor is enabled, attached and not at volume 0, read
  // twice so that a reset running meanwhile is noticed; otherwise nothing.
  std::optional<std::uint64_t> audible_word() const;
  bool audible(std::uint64_t word) const;

  std::uint64_t generation() const { return generation_.load(); }
  bool output_attached() const { return output_attached_.load(); }
  std::uint32_t volume_percent() const { return volume_percent_.load(); }
  std::uint64_t speak_generation() const { return speak_generation_->load(); }
  const GenerationCounter& speak_generation_counter() const { return *speak_generation_; }
  // The Speak generation whose audio the queue holds (set by the feed task
  // before it queues audio, read by the monitor mix); 0 after a reset.
  std::uint64_t last_fed_generation() const { return last_fed_generation_.load(); }
  void set_last_fed_generation(std::uint64_t generation) { last_fed_generation_.store(generation); }

  PlaybackQueue& queue() { return queue_; }

 private:
  // With the control lock held: moves the word on by 2 with the enabled bit
  // off, empties the queue, then restores `enabled` as bit 0.
  void reset_locked(bool enabled);

  PlaybackQueue queue_;
  const std::shared_ptr<const GenerationCounter> speak_generation_;
  std::mutex control_mutex_;
  std::atomic<std::uint64_t> generation_;
  std::atomic<std::uint64_t> last_fed_generation_{0};
  std::atomic<std::uint32_t> volume_percent_;
  std::atomic<bool> output_attached_{false};
};

std::shared_ptr<SpeakMonitor> new_monitor(std::shared_ptr<const GenerationCounter> speak_generation,
                                          bool enabled, std::uint8_t volume_percent);

}  // namespace kelvra::audio
