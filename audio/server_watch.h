#pragma once

#include <cstdint>
#include <string>

#include "audio/audio_device.h"
#include "audio/stream_callbacks.h"

namespace kelvra::audio {

enum class ServerHealth {
  Answering,
  Silent,  // connected, but no answer in time: frozen or overloaded
  Lost,    // the connection is gone: the server exited, also when another one has started since
};

// What the audio library does not tell: whether the sound server behind its
// context is still the one it connected to and still answers, and when a
// device that an open stream uses leaves the server. A server may move such
// a stream to another device instead of failing it (PulseAudio's stream
// rescue), so without this the stream would keep running, audibly,
// somewhere the user did not choose.
//
// One watch per library context, made, called and destroyed on the audio
// control thread; no call blocks longer than about two seconds (longer
// under ThreadSanitizer: audio/pulse_loop.h). Its own thread marks followed
// streams.
class ServerWatch {
 public:
  virtual ~ServerWatch() = default;

  // Asks the server, so a loss that happened before the call is seen, and
  // waits for the answer at most about two seconds. While an earlier
  // question is still unanswered it returns Silent at once.
  virtual ServerHealth health() = 0;

  // From now until forget(stream_id): once the device `device_id` of
  // `direction` leaves the server, `target` gets device_changed_callback on
  // the watch's thread (the stream reports DeviceChanged and plays silence;
  // an input's capture ends). At once when the device is already gone.
  virtual void follow(std::uint64_t stream_id, StreamDirection direction, const std::string& device_id,
                      StateCallbackState target) = 0;
  virtual void forget(std::uint64_t stream_id) = 0;
};

}  // namespace kelvra::audio
