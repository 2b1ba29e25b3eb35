#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "audio/playback_queue.h"
#include "audio/resample_clock.h"
#include "audio/speak_monitor.h"
#include "base/channel.h"

namespace kelvra::audio {

// Translated speech on its way from a playback forwarder to the worker of
// its queue, stamped with the direction generation of the start that made it.
struct PlaybackWorkerAudio {
  std::vector<std::int16_t> samples;  // mono
  std::uint64_t generation = 0;
  std::uint32_t sample_rate_hz = 0;
};

// The audio of that generation has ended: the worker plays out the tail its
// converter still holds.
struct PlaybackWorkerEnd {
  std::uint64_t generation = 0;
};

using PlaybackWorkerMessage = std::variant<PlaybackWorkerAudio, PlaybackWorkerEnd>;

// Messages a worker's channel holds; a full channel holds up the forwarder.
inline constexpr std::size_t playback_worker_capacity = 64;

// A worker's conversion state, valid for one generation of the direction and
// one output format of the queue (as read with playback_format).
struct WorkerResampler {
  std::uint64_t queue_generation = 0;
  std::uint32_t output_rate_hz = 0;
  std::uint16_t output_channels = 0;
  std::uint64_t generation = 0;  // of the direction
  ResampleClock clock;
};

// A fresh state for audio of `generation` into a queue of `format`.
WorkerResampler new_worker_resampler(std::uint64_t generation, const PlaybackFormat& format);
// Whether `state` still serves audio of `generation` into a queue of `format`.
bool worker_resampler_serves(const WorkerResampler& state, std::uint64_t generation, const PlaybackFormat& format);

// The long-lived producer of one playback queue: converts each message of a
// current generation to the queue's output rate and writes all of it,
// waiting in 5 ms steps while the queue is full. Audio of a generation that
// is no longer current, or that arrives before any output set a format, is
// dropped. An End of the generation being converted plays out the tail; so
// does the close of the channel, after which the task ends.
//
// Runs on the single-threaded runtime of whoever spawned it, one message at
// a time; `queue` and `generation` are shared with the session engine, which
// moves the counter on and flushes the queue at every stop.
boost::asio::awaitable<void> run_playback_worker(Receiver<PlaybackWorkerMessage> messages,
                                                 std::shared_ptr<PlaybackQueue> queue,
                                                 std::shared_ptr<const GenerationCounter> generation);

// Writes `samples` while `counter` holds `expected` and the queue stays at
// `queue_generation`, retrying every 5 ms on the runtime's timer while the
// queue is full. True when every sample was written; the rest is dropped.
boost::asio::awaitable<bool> push_all_playback(PlaybackQueue& queue, std::span<const float> samples,
                                               const GenerationCounter& counter, std::uint64_t expected,
                                               std::uint64_t queue_generation);

// Plays out the tail of `state` when its generation is still current and the
// queue still has the format it was made for. A failed drain writes one line
// "KELVRA_PLAYBACK resampler drain failed: " + the reason to standard error.
boost::asio::awaitable<void> drain_playback_worker(PlaybackQueue& queue, const GenerationCounter& counter,
                                                   WorkerResampler state);

}  // namespace kelvra::audio
