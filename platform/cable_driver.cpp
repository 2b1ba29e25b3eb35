/*
 * Searches a device tree reading from front to back. The returned pointers lead into its nodes
 * vector, so they hold only while that vector lives unchanged.
 */
#include "platform/cable_driver.h"

namespace kelvra::platform {

const DeviceNode* DeviceTree::find(std::string_view instance_id) const {
  for (const DeviceNode& node : nodes) {
    if (node.instance_id == instance_id) return &node;
  }
  return nullptr;
}

const DeviceNode* DeviceTree::find_endpoint(std::string_view endpoint_id) const {
  for (const DeviceNode& node : nodes) {
    // A node without an endpoint id matches no text, not even an empty one.
    if (node.endpoint_id == endpoint_id) return &node;
  }
  return nullptr;
}

const DeviceNode* DeviceTree::parent_of(const DeviceNode& node) const {
  return node.parent ? find(*node.parent) : nullptr;
}

}  // namespace kelvra::platform
