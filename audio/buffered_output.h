#pragma once

#include <chrono>
#include <memory>

#include "audio/audio_controller.h"

namespace kelvra::audio {

// An output that keeps at least `buffer` of audio at the sound server,
// for outputs where that much delay does not matter but a late wake-up
// must not cost audio: the library serves every stream of the process on
// one thread, and with many outputs open at the shortest latency a busy
// machine wakes it too late for some of them, which then fall behind real
// time. Otherwise as open_output_stream.
Result<StreamHandle> open_buffered_output_stream(const std::shared_ptr<AudioController>& controller,
                                                 DeviceSelector selector, std::shared_ptr<PlaybackQueue> queue,
                                                 std::chrono::milliseconds buffer,
                                                 StreamJob job = StreamJob::Unnamed);

}  // namespace kelvra::audio
