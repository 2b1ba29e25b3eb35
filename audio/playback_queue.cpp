/*
 * Moves mono samples through a ring to the output callback, which applies the volume and spreads
 * each sample over the channels. Pushes, flushes and format changes run under the producer lock
 * and reads under the consumer lock; discard_queued takes the second while its caller holds the
 * first, and that order must stay. The generation is odd while a flush or format change works,
 * which turns reads silent and makes pushes with an earlier generation fail. Status readers derive
 * the queued amount from the pushed and consumed totals.
 */
#include "audio/playback_queue.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "audio/retire_thread.h"
#include "base/check.h"

namespace kelvra::audio {
namespace {

// Writes `samples` × gain into consecutive frames of `out` from frame
// `first_frame` on, each sample to every channel; the last frame may be cut
// short by the end of `out`.
void expand_frames(std::span<const float> samples, float gain, std::span<float> out,
                   std::size_t stride, std::size_t first_frame) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // With stride 2 and first frame 3, sample 1 fills indices 8 and 9; if `out` has 9 floats, only
    // index 8.
    const std::size_t begin = (first_frame + i) * stride;
    const std::size_t end = std::min(begin + stride, out.size());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(begin),
              out.begin() + static_cast<std::ptrdiff_t>(end), samples[i] * gain);
  }
}

}  // namespace

// capacity_ is declared before ring_, so it is initialised first and the ring gets the corrected
// size.
PlaybackQueue::PlaybackQueue(std::uint64_t capacity)
    : capacity_(std::max<std::uint64_t>(capacity, 1)),
      ring_(std::make_unique<SampleRing>(static_cast<std::size_t>(capacity_))) {}

std::shared_ptr<PlaybackQueue> new_playback_queue(std::uint64_t capacity) {
  return std::make_shared<PlaybackQueue>(capacity);
}

std::uint64_t PlaybackQueue::push_playback(std::span<const float> samples) {
  // With room for 600 of 1,000 samples this returns 400; a refused push takes 0, so it returns
  // 1,000.
  return samples.size() - push_playback_if_current(samples, generation_.load()).taken;
}

PlaybackQueue::PushOutcome PlaybackQueue::push_playback_if_current(std::span<const float> samples,
                                                                   std::uint64_t queue_generation) {
  std::function<void()> wake;
  std::size_t taken = 0;
  {
    std::lock_guard producer(producer_mutex_);
    if ((queue_generation & 1) != 0 || generation_.load() != queue_generation) return {};
    taken = ring_->write(samples);
    pushed_.fetch_add(taken);
    // Taking the wake out under the lock makes it run once; calling it after the lock is released
    // lets it use the queue without deadlock.
    if (taken > 0) wake = std::exchange(push_wake_, nullptr);
  }
  if (wake) wake();
  return {true, taken};
}

bool PlaybackQueue::set_push_wake(std::uint64_t owner, std::function<void()> wake) {
  std::lock_guard producer(producer_mutex_);
  // Checked under the producer lock, so no push can slip in between: audio is either seen here or
  // its push finds the wake.
  if (queued_samples() != 0) return false;
  push_wake_ = std::move(wake);
  push_wake_owner_ = owner;
  return true;
}

void PlaybackQueue::cancel_push_wake(std::uint64_t owner) {
  // Declared before the lock, so the callable is destroyed after the lock is released.
  std::function<void()> dropped;
  std::lock_guard producer(producer_mutex_);
  if (push_wake_owner_ != owner) return;
  dropped = std::exchange(push_wake_, nullptr);
}

std::uint64_t PlaybackQueue::read_playback(std::span<float> out, std::size_t stride) {
  std::fill(out.begin(), out.end(), 0.0f);
  std::unique_lock consumer(consumer_mutex_, std::try_to_lock);
  if (!consumer.owns_lock()) return 0;
  stride = std::max<std::size_t>(stride, 1);
  const std::uint64_t generation = generation_.load();
  if ((generation & 1) != 0) return 0;
  // After a flush or format change the start-up wait begins afresh. The callback notices this
  // itself, since the policy fields belong to the consumer lock.
  if (policy_generation_ != generation) {
    primed_ = false;
    waited_ = 0;
    policy_generation_ = generation;
  }

  const std::size_t available = ring_->readable();
  const std::size_t needed = (out.size() + stride - 1) / stride;
  if (available == 0) {
    if (primed_) underruns_.fetch_add(needed, std::memory_order_relaxed);
    primed_ = false;
    waited_ = 0;
    return 0;
  }
  if (!primed_) {
    const std::uint64_t threshold = threshold_.load(std::memory_order_relaxed);
    // With a threshold of 48,000 and 480 frames per call, a short clip waits 100 calls and plays
    // on the 101st, even if nothing more arrives.
    if (available < threshold && waited_ < threshold) {
      waited_ = needed > std::numeric_limits<std::uint64_t>::max() - waited_
                    ? std::numeric_limits<std::uint64_t>::max()
                    : waited_ + needed;
      return 0;
    }
    primed_ = true;
    waited_ = 0;
  }

  const std::size_t taken = std::min(available, needed);
  const float gain = static_cast<float>(volume_percent_.load(std::memory_order_relaxed)) / 100.0f;
  if (gain != 0.0f) {
    std::size_t offset = 0;
    ring_->read(taken, [&](std::span<const float> piece) {
      expand_frames(piece, gain, out, stride, offset);
      offset += piece.size();
    });
  }
  // Samples are released even at volume 0, where the read is skipped, so muted audio still passes
  // in real time.
  ring_->release(taken);
  consumed_.fetch_add(taken);
  // With 300 samples for 480 frames, 180 count as underruns and playback must meet the threshold
  // again.
  if (available < needed) {
    primed_ = false;
    waited_ = 0;
    underruns_.fetch_add(needed - taken, std::memory_order_relaxed);
  }
  // A flush began during the read, so the discarded audio is wiped from `out` before it can be
  // heard.
  if (generation_.load() != generation && !out.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    return 0;
  }
  return taken;
}

std::unique_ptr<SampleRing> PlaybackQueue::discard_queued() {
  // The fresh ring is made before the consumer lock is taken; the callback
  // plays silence meanwhile anyway, because the generation is odd.
  std::unique_ptr<SampleRing> replaced;
  // The caller's producer lock keeps new samples out, so a ring found empty here stays empty and
  // can be kept.
  if (ring_->readable() > 0) replaced = std::make_unique<SampleRing>(ring_->capacity());
  std::lock_guard consumer(consumer_mutex_);
  if (replaced) std::swap(ring_, replaced);
  // Makes the queued amount 0; a read that was running has already added its share, because the
  // consumer lock waited for it.
  consumed_.store(pushed_.load());
  return replaced;
}

void PlaybackQueue::flush(bool clear_format) {
  std::unique_ptr<SampleRing> replaced;
  {
    std::lock_guard producer(producer_mutex_);
    generation_.fetch_add(1);
    replaced = discard_queued();
    if (clear_format) {
      rate_hz_.store(0);
      channels_.store(0);
    }
    generation_.fetch_add(1);
  }
  // Done after the producer lock is released, so retiring the ring does not hold up pushes.
  retire_ring(std::move(replaced));
}

void PlaybackQueue::flush_playback() { flush(false); }

void PlaybackQueue::flush_playback_and_clear_format() { flush(true); }

void PlaybackQueue::set_playback_format(std::uint32_t rate_hz, std::uint16_t channels) {
  rate_hz = std::max<std::uint32_t>(rate_hz, 1);
  channels = std::max<std::uint16_t>(channels, 1);
  const std::uint64_t threshold = std::min<std::uint64_t>(capacity_, rate_hz);
  std::unique_ptr<SampleRing> replaced;
  {
    std::lock_guard producer(producer_mutex_);
    // An unchanged format keeps the queued audio and generation, but still replaces a threshold
    // set by set_playback_threshold.
    if (rate_hz_.load() == rate_hz && channels_.load() == channels) {
      threshold_.store(threshold, std::memory_order_relaxed);
      return;
    }
    generation_.fetch_add(1);
    if (rate_hz_.load() != 0) replaced = discard_queued();
    rate_hz_.store(rate_hz);
    channels_.store(channels);
    threshold_.store(threshold, std::memory_order_relaxed);
    generation_.fetch_add(1);
  }
  retire_ring(std::move(replaced));
}

std::optional<PlaybackFormat> PlaybackQueue::playback_format() const {
  // The lock keeps out flushes and format changes, so the generation is even and belongs to this
  // rate and channel count.
  std::lock_guard producer(producer_mutex_);
  const std::uint32_t rate_hz = rate_hz_.load();
  if (rate_hz == 0) return std::nullopt;
  return PlaybackFormat{generation_.load(), rate_hz, channels_.load()};
}

void PlaybackQueue::set_playback_threshold(std::uint64_t samples) {
  threshold_.store(std::min(samples, capacity_), std::memory_order_relaxed);
}

std::uint32_t PlaybackQueue::set_speaker_volume(std::uint32_t percent) {
  const std::uint32_t stored = std::min<std::uint32_t>(percent, 100);
  volume_percent_.store(stored, std::memory_order_relaxed);
  return stored;
}

std::uint64_t PlaybackQueue::queued_samples() const {
  // The totals can briefly disagree with the ring. A push writes before it counts, so consumed may
  // run ahead, which gives 0; a read releases before it counts, so the difference may exceed the
  // capacity and is capped.
  const std::uint64_t pushed = pushed_.load();
  const std::uint64_t consumed = consumed_.load();
  return pushed > consumed ? std::min(pushed - consumed, capacity_) : 0;
}

std::optional<std::uint64_t> PlaybackQueue::playback_queue_status() const {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::uint64_t before = generation_.load();
    if ((before & 1) != 0) continue;
    const std::uint32_t rate_hz = rate_hz_.load();
    const std::uint64_t queued = queued_samples();
    if (rate_hz != 0 && generation_.load() == before) {
      // 24,000 samples at 48,000 Hz give 500 ms; the 128-bit product cannot overflow.
      return static_cast<std::uint64_t>(static_cast<unsigned __int128>(queued) * 1000 / rate_hz);
    }
  }
  return std::nullopt;
}

bool PlaybackQueue::playback_is_drained() const { return queued_samples() == 0; }

}  // namespace kelvra::audio
