#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kelvra::platform {

// The problem number of a node that waits for a system restart.
inline constexpr std::uint32_t problem_need_restart = 14;

// The endpoint form factor of a loudspeaker output (the value the virtual
// cable's render endpoint reports).
inline constexpr std::uint32_t form_factor_speakers = 1;

struct DeviceNodeStatus {
  bool started = false;          // the node's driver runs
  bool restart_pending = false;  // the node works only after a system restart
  std::uint32_t problem = 0;     // 0: none

  bool operator==(const DeviceNodeStatus&) const = default;
};

// One present node of the device tree: a driver instance or an audio
// endpoint below one.
struct DeviceNode {
  std::string instance_id{};  // unique within one reading
  // The node's hardware ids as stored; none when they could not be read.
  std::optional<std::vector<std::string>> hardware_ids{};
  std::optional<DeviceNodeStatus> status{};  // none: the status query failed
  std::optional<std::string> parent{};       // the parent's instance id; none at a root
  // The audio library's id of the endpoint this node is, if it is one. An
  // endpoint is never a driver node, even where it carries its driver's
  // hardware id.
  std::optional<std::string> endpoint_id{};
  // A node that only mirrors another endpoint (a sink's monitor): listed by
  // the audio library, but never counted as a cable endpoint.
  bool mirror = false;

  bool operator==(const DeviceNode&) const = default;
};

// One consistent reading of the device tree.
struct DeviceTree {
  std::vector<DeviceNode> nodes{};  // in the system's order

  const DeviceNode* find(std::string_view instance_id) const;
  const DeviceNode* find_endpoint(std::string_view endpoint_id) const;
  // None at a root or when the parent is not present.
  const DeviceNode* parent_of(const DeviceNode& node) const;
};

// The device tree and the endpoint properties that tell which audio
// endpoints belong to which driver. Every call asks the system afresh and may
// block the caller (on Linux: one round trip to the sound server under a
// deadline); call it from any thread but never from an audio callback.
class CableDriver {
 public:
  virtual ~CableDriver() = default;

  // The present nodes. Nothing (no error) when the tree changed while it was
  // read and a new reading may succeed; an error when the tree cannot be
  // read at all.
  virtual Result<std::optional<DeviceTree>> read_device_tree() = 0;

  // The endpoint's form factor (form_factor_speakers, ...); an error when the
  // endpoint is unknown or reports none.
  virtual Result<std::uint32_t> endpoint_form_factor(std::string_view endpoint_id) = 0;
};

}  // namespace kelvra::platform
