#pragma once

#include <string_view>

#include "base/result.h"
#include "platform/wave_format.h"

namespace kelvra::platform {

// Reads and sets the format an audio endpoint runs at. Endpoint ids are the
// audio library's. Every call asks the system afresh and may block (on
// Linux: round trips to the sound server under a deadline); any thread but
// an audio callback. Errors carry the system's own text.
class EndpointFormatControl {
 public:
  virtual ~EndpointFormatControl() = default;

  // The format the endpoint's device runs at.
  virtual Result<WaveFormat> device_format(std::string_view endpoint_id) = 0;
  // The format the sound server mixes the endpoint's streams in.
  virtual Result<WaveFormat> mix_format(std::string_view endpoint_id) = 0;
  // Sets both; streams open on the endpoint may be cut.
  virtual Status set_device_format(std::string_view endpoint_id, const WaveFormat& device,
                                   const WaveFormat& mix) = 0;
  // Whether the endpoint's device could run at that format on its own.
  // False for an unknown endpoint.
  virtual bool supports_exclusive(std::string_view endpoint_id, const WaveFormat& format) = 0;
};

}  // namespace kelvra::platform
