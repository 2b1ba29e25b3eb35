#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/cable_driver.h"

namespace kelvra::platform {

// A cable as the Linux sound server shows one: a driver node carrying the
// hardware id, its sink (render endpoint, same id), the sink's monitor and a
// source on that monitor (capture endpoint, same id).
struct FakeCable {
  std::string sink_name;  // the render endpoint's id; the capture endpoint is sink_name + "_output"
  std::string hardware_id;
  bool speaker = true;  // the sink reports the loudspeaker form factor
};

// An in-memory device tree for tests: what the test puts in is what a
// reading returns, with failures on request. Thread-safe.
class FakeCableDriver final : public CableDriver {
 public:
  Result<std::optional<DeviceTree>> read_device_tree() override;
  Result<std::uint32_t> endpoint_form_factor(std::string_view endpoint_id) override;

  // Adds the cable's four nodes; returns the driver node's instance id.
  std::string add_cable(const FakeCable& cable);
  // Removes the nodes add_cable made for that sink.
  void remove_cable(const std::string& sink_name);
  void add_node(DeviceNode node);
  // Changes a present node in place (status, parent, ...).
  void update_node(const std::string& instance_id, const std::function<void(DeviceNode&)>& change);
  void set_form_factor(const std::string& endpoint_id, std::optional<std::uint32_t> form_factor);

  // The next `count` readings report a tree that changed while it was read.
  void change_during_next_readings(int count);
  // Every reading fails, as with an unreachable system.
  void set_unreachable(bool unreachable);
  int readings() const;

 private:
  mutable std::mutex mutex_;
  DeviceTree tree_;
  std::map<std::string, std::uint32_t, std::less<>> form_factors_;
  int changes_left_ = 0;
  bool unreachable_ = false;
  int readings_ = 0;
  int next_driver_ = 0;
};

}  // namespace kelvra::platform
