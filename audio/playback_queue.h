#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "audio/sample_ring.h"

namespace kelvra::audio {

// The output format a queue serves, with the queue generation it was read at.
struct PlaybackFormat {
  std::uint64_t generation = 0;
  std::uint32_t rate_hz = 0;
  std::uint16_t channels = 0;

  bool operator==(const PlaybackFormat&) const = default;
};

// Mono float audio on its way from the threads that produce it to the data
// callback of one output stream.
//
// Threads: any number of producers (push, flush, format changes), serialised
// by the producer lock; exactly one consumer, the output callback, which only
// ever try-locks and plays silence when it cannot have the lock; status
// readers on any thread, lock-free.
//
// `generation` starts at 0 and grows by 2 with every flush and every change
// of output format; it is odd while one runs. A producer that saw another
// generation when it began writes nothing.
//
// Playback starts after silence only once `threshold` samples are queued, or
// once as many frames of output time have been asked for while some audio
// was queued (one second of the output rate, set with the format).
class PlaybackQueue {
 public:
  // A capacity of 0 is taken as 1. Volume 100, threshold 0, no format.
  explicit PlaybackQueue(std::uint64_t capacity);
  PlaybackQueue(const PlaybackQueue&) = delete;
  PlaybackQueue& operator=(const PlaybackQueue&) = delete;

  std::uint64_t capacity() const { return capacity_; }

  // Writes as many samples as fit, in order; returns how many did NOT fit.
  // Nothing is written (everything is returned) when a flush or format change
  // runs at the same time. May wait for the producer lock.
  std::uint64_t push_playback(std::span<const float> samples);

  struct PushOutcome {
    bool current = false;  // the queue was still at the expected generation
    std::uint64_t taken = 0;
  };
  // Writes as many samples as fit, but only while the queue is still at
  // `queue_generation` (as read from playback_format); a flush or format
  // change since then makes the whole call write nothing. May wait for the
  // producer lock.
  PushOutcome push_playback_if_current(std::span<const float> samples, std::uint64_t queue_generation);

  // For the queue's one reader, the output callback (or, on the speak
  // monitor's queue, the monitor mix): overwrites all of `out` (count floats,
  // frames of `stride` channels, a stride of 0 taken as 1). Each queued mono
  // sample, scaled by the volume, fills every channel of one frame; what the
  // queue cannot supply is silence. Returns the samples taken from the queue: 0 when
  // it is empty, still filling, flushing or busy. Never waits, never allocates.
  std::uint64_t read_playback(std::span<float> out, std::size_t stride);

  // Discards everything queued. A ring that held audio is replaced by a fresh
  // one and freed on the retire thread. May wait for a running read.
  void flush_playback();
  // The same, and forgets the output format (the output that played it went away).
  void flush_playback_and_clear_format();

  // Makes the queue serve an output of `rate_hz` (at least 1) and `channels`
  // (at least 1), and sets the threshold to one second of it. A real change
  // discards audio queued for an earlier format (audio queued before the
  // first format stays) and moves the generation on.
  void set_playback_format(std::uint32_t rate_hz, std::uint16_t channels);
  // Absent while no output format is set.
  std::optional<PlaybackFormat> playback_format() const;

  // threshold = min(samples, capacity).
  void set_playback_threshold(std::uint64_t samples);
  // Stores min(percent, 100) and returns it.
  std::uint32_t set_speaker_volume(std::uint32_t percent);

  // For an output that stops asking for audio while nothing is queued:
  // `wake` runs once, on the producing thread after its push returns its
  // lock, when audio next enters the queue. Refused (false) while audio is
  // queued. One wake at a time; a new one replaces the last. `owner` names
  // it for cancel_push_wake, which leaves another owner's wake alone.
  bool set_push_wake(std::uint64_t owner, std::function<void()> wake);
  void cancel_push_wake(std::uint64_t owner);

  // Queued duration in milliseconds; absent without an output format or when
  // flushes keep running while it looks. Lock-free.
  std::optional<std::uint64_t> playback_queue_status() const;
  // True when nothing is queued. Lock-free.
  bool playback_is_drained() const;

  std::uint64_t generation() const { return generation_.load(); }
  std::uint64_t threshold() const { return threshold_.load(std::memory_order_relaxed); }
  std::uint32_t volume_percent() const { return volume_percent_.load(std::memory_order_relaxed); }
  // Frames filled with silence after playback had started.
  std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
  std::uint64_t pushed() const { return pushed_.load(); }
  std::uint64_t consumed() const { return consumed_.load(); }

 private:
  std::uint64_t queued_samples() const;
  // With the producer lock held: replaces a ring that holds audio by an empty
  // one and returns the old ring (or nothing). Takes the consumer lock.
  std::unique_ptr<SampleRing> discard_queued();
  void flush(bool clear_format);

  const std::uint64_t capacity_;

  mutable std::mutex producer_mutex_;
  // Replaced only with both locks held; read with either.
  std::unique_ptr<SampleRing> ring_;
  std::mutex consumer_mutex_;
  // Under the producer lock.
  std::function<void()> push_wake_;
  std::uint64_t push_wake_owner_ = 0;
  // Start-of-playback policy, touched only with the consumer lock held.
  std::uint64_t waited_ = 0;
  bool primed_ = false;
  std::uint64_t policy_generation_ = 0;

  std::atomic<std::uint64_t> generation_{0};
  std::atomic<std::uint64_t> pushed_{0};
  std::atomic<std::uint64_t> consumed_{0};
  std::atomic<std::uint64_t> underruns_{0};
  // Written by control threads and read by the callback at its next call.
  std::atomic<std::uint64_t> threshold_{0};
  std::atomic<std::uint32_t> volume_percent_{100};
  // Written under the producer lock; 0 means no output format.
  std::atomic<std::uint32_t> rate_hz_{0};
  std::atomic<std::uint16_t> channels_{0};
};

// Queues are shared among their producers, their consumer and status readers.
std::shared_ptr<PlaybackQueue> new_playback_queue(std::uint64_t capacity);

}  // namespace kelvra::audio
