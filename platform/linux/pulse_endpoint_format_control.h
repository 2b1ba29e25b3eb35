#pragma once

#include <optional>
#include <string>

#include "platform/endpoint_format_control.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::platform {

// Endpoint formats on a PulseAudio server, where a cable is a null sink
// (the render end) and remap sources on its monitor (the capture end). An
// endpoint's device and mix formats are both its sample layout: s16le, s24le
// and s32le as PCM, float32le as IEEE float, u8, A-law and mu-law; other
// sample formats read as "Audio format was empty" (PipeWire's service
// reports every node as float32le, whatever it was loaded at). Setting a
// format reloads the endpoint's module at it with the same name and the
// properties the module was given; a sink takes the remap sources on its
// monitor along, each at its own format. An endpoint that is neither is not settable ("Not supported").
// Errors carry pa_strerror's text.
class PulseEndpointFormatControl final : public EndpointFormatControl {
 public:
  explicit PulseEndpointFormatControl(PulseClient client = PulseClient());

  Result<WaveFormat> device_format(std::string_view endpoint_id) override;
  Result<WaveFormat> mix_format(std::string_view endpoint_id) override;
  Status set_device_format(std::string_view endpoint_id, const WaveFormat& device, const WaveFormat& mix) override;
  bool supports_exclusive(std::string_view endpoint_id, const WaveFormat& format) override;

 private:
  PulseClient client_;
};

// The record a sample layout stands for; nothing for a sample format without one.
std::optional<WaveFormat> wave_format_of_sample_spec(std::string_view sample_format, std::uint32_t rate_hz,
                                                     std::uint8_t channels);
// The sample format name ("s16le", ...) a plain record stands for; nothing
// for an extended record or one without a sample format.
std::optional<std::string> sample_format_of_wave_format(const WaveFormat& format);

}  // namespace kelvra::platform
