#pragma once

#include "platform/cable_driver.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::platform {

// The device tree on a PulseAudio server. Driver nodes are the loaded
// module-null-sink modules, whose hardware ids are the "kelvra.cable.hwid"
// of their sinks; they are always started and never wait for a restart. A
// sink's or source's hardware id is its own "kelvra.cable.hwid". A sink's
// parent is its owner module, a monitor's its sink, a remap source's its
// master (remap_master_of), another source's its owner module. Endpoint ids
// are sink and source names, as the audio library reports them.
class PulseCableDriver final : public CableDriver {
 public:
  explicit PulseCableDriver(PulseClient client = PulseClient());

  Result<std::optional<DeviceTree>> read_device_tree() override;
  // "device.form_factor" of the sink or source of that name: "speaker" is
  // form_factor_speakers; absent is an error.
  Result<std::uint32_t> endpoint_form_factor(std::string_view endpoint_id) override;

 private:
  PulseClient client_;
};

// The tree of one server reading; nothing when the reading names a module or
// sink it does not list (something was loaded between the lists).
std::optional<DeviceTree> device_tree_of(const PulseServerState& state);

// The endpoint form factor a "device.form_factor" value stands for.
std::uint32_t form_factor_of(std::string_view pulse_form_factor);

}  // namespace kelvra::platform
