#pragma once

#include <cstdint>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "audio/monitor_tap.h"
#include "audio/playback_worker.h"
#include "audio/speak_monitor.h"
#include "base/channel.h"

namespace kelvra::audio {

// The feed task's conversion state: a worker's, also tied to the monitor
// word the audio was offered under.
struct MonitorResampler {
  WorkerResampler resampler;
  std::uint64_t monitor_word = 0;
};

// The speak monitor's feed: converts the copies that arrive through the tap
// to the monitor queue's output rate and queues them, as long as the monitor
// accepts them (enabled, attached, audible, the word and the Speak
// generation unchanged); an End of the audio being converted plays out its
// tail (a failed drain is dropped silently). Ends when every tap sender is
// gone. Runs on the session thread's runtime for the whole session loop.
boost::asio::awaitable<void> run_speak_monitor_task(Receiver<MonitorTapMessage> tap,
                                                    std::shared_ptr<SpeakMonitor> monitor);

}  // namespace kelvra::audio
