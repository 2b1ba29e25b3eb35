#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "audio/monitor_tap.h"
#include "audio/playback_worker.h"
#include "audio/speak_monitor.h"
#include "base/channel.h"

namespace kelvra::audio {

// What the drive loop sends for playback: translated speech as the provider
// delivered it.
struct TranslatedAudio {
  std::uint32_t sample_rate = 0;
  std::vector<std::int16_t> samples;  // mono
};

// Messages a forwarder's channel holds; a full channel holds up the drive loop.
inline constexpr std::size_t playback_forwarder_capacity = 64;

// Starts the forwarder of one start of a direction, a detached task on
// `executor` (the session thread's runtime), and returns the sending side of
// its channel. The forwarder stamps each message with `generation` and passes
// it to the worker, waiting for room, while `source` still holds that
// generation; older audio is dropped. When every sender is gone it sends one
// End, but only if the generation is still current. It ends then, or as soon
// as the worker's channel is closed.
Sender<TranslatedAudio> spawn_playback_worker(boost::asio::any_io_executor executor,
                                              Sender<PlaybackWorkerMessage> upstream,
                                              std::shared_ptr<const GenerationCounter> source,
                                              std::uint64_t generation);

// The same for Speak: every current message and the End are also offered to
// the speak monitor's tap, which never waits.
Sender<TranslatedAudio> spawn_playback_worker_with_monitor(boost::asio::any_io_executor executor,
                                                           Sender<PlaybackWorkerMessage> upstream,
                                                           std::shared_ptr<const GenerationCounter> source,
                                                           std::uint64_t generation, MonitorTap tap);

}  // namespace kelvra::audio
