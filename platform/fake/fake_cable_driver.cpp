/*
 * Holds a device tree and a table of form factors in memory and answers both readings with copies
 * taken from them. The other methods edit that state, so a change shows from the next reading on.
 * Every method holds the one mutex for its whole body and none calls another, which would deadlock
 * because the mutex is not recursive.
 */
#include "platform/fake/fake_cable_driver.h"

#include <algorithm>

#include "platform/sound_server_texts.h"

namespace kelvra::platform {
namespace {

constexpr DeviceNodeStatus running{.started = true, .restart_pending = false, .problem = 0};

}  // namespace

Result<std::optional<DeviceTree>> FakeCableDriver::read_device_tree() {
  std::lock_guard lock(mutex_);
  // Counted before the checks below, so readings() includes the failed and the empty readings too.
  ++readings_;
  // Tested before the countdown, so a failed reading uses up none of the pending changes.
  if (unreachable_) return fail(ErrorKind::Io, std::string(server_connection_refused_text));
  if (changes_left_ > 0) {
    --changes_left_;
    // An empty optional is a success without a tree, not a failure. After a count of 2, two
    // readings come back empty and the third returns the tree.
    return std::optional<DeviceTree>();
  }
  return std::optional<DeviceTree>(tree_);
}

Result<std::uint32_t> FakeCableDriver::endpoint_form_factor(std::string_view endpoint_id) {
  std::lock_guard lock(mutex_);
  if (unreachable_) return fail(ErrorKind::Io, std::string(server_connection_refused_text));
  const auto found = form_factors_.find(endpoint_id);
  if (found == form_factors_.end()) return fail(ErrorKind::NotSupported, "audio endpoint reports no form factor");
  return found->second;
}

std::string FakeCableDriver::add_cable(const FakeCable& cable) {
  std::lock_guard lock(mutex_);
  // The number only grows, so a removed cable's driver id is not handed out again: module/fake0,
  // then module/fake1.
  const std::string driver = "module/fake" + std::to_string(next_driver_++);
  const std::string sink = "sink/" + cable.sink_name;
  const std::string monitor = cable.sink_name + ".monitor";
  const std::string output = cable.sink_name + "_output";
  // The four nodes form a chain through their parents. For the sink name "a" it runs module/fake0,
  // sink/a, source/a.monitor, source/a_output. Endpoint ids leave out the sink/ and source/
  // prefixes.
  tree_.nodes.push_back({.instance_id = driver, .hardware_ids = std::vector{cable.hardware_id}, .status = running});
  tree_.nodes.push_back({.instance_id = sink,
                         .hardware_ids = std::vector{cable.hardware_id},
                         .status = running,
                         .parent = driver,
                         .endpoint_id = cable.sink_name});
  tree_.nodes.push_back({.instance_id = "source/" + monitor,
                         .hardware_ids = std::vector<std::string>{},
                         .status = running,
                         .parent = sink,
                         .endpoint_id = monitor,
                         .mirror = true});
  tree_.nodes.push_back({.instance_id = "source/" + output,
                         .hardware_ids = std::vector{cable.hardware_id},
                         .status = running,
                         .parent = "source/" + monitor,
                         .endpoint_id = output});
  if (cable.speaker) form_factors_[cable.sink_name] = form_factor_speakers;
  return driver;
}

void FakeCableDriver::remove_cable(const std::string& sink_name) {
  std::lock_guard lock(mutex_);
  const DeviceNode* sink = tree_.find("sink/" + sink_name);
  if (sink == nullptr) return;
  // The driver's number cannot be derived from the sink name, so its id comes from the sink's
  // parent. It is copied because the erase below moves the nodes that sink points into.
  const std::optional<std::string> driver = sink->parent;
  const std::vector<std::string> gone = {driver.value_or(""), "sink/" + sink_name, "source/" + sink_name + ".monitor",
                                         "source/" + sink_name + "_output"};
  std::erase_if(tree_.nodes, [&](const DeviceNode& node) {
    return std::find(gone.begin(), gone.end(), node.instance_id) != gone.end();
  });
  form_factors_.erase(sink_name);
}

void FakeCableDriver::add_node(DeviceNode node) {
  std::lock_guard lock(mutex_);
  tree_.nodes.push_back(std::move(node));
}

void FakeCableDriver::update_node(const std::string& instance_id, const std::function<void(DeviceNode&)>& change) {
  std::lock_guard lock(mutex_);
  for (DeviceNode& node : tree_.nodes) {
    // The callback runs under the lock, so it must not call this object. It runs for each node
    // with the id, and not at all when there is none.
    if (node.instance_id == instance_id) change(node);
  }
}

void FakeCableDriver::set_form_factor(const std::string& endpoint_id, std::optional<std::uint32_t> form_factor) {
  std::lock_guard lock(mutex_);
  if (form_factor) {
    form_factors_[endpoint_id] = *form_factor;
  } else {
    form_factors_.erase(endpoint_id);
  }
}

void FakeCableDriver::change_during_next_readings(int count) {
  std::lock_guard lock(mutex_);
  changes_left_ = count;
}

void FakeCableDriver::set_unreachable(bool unreachable) {
  std::lock_guard lock(mutex_);
  unreachable_ = unreachable;
}

int FakeCableDriver::readings() const {
  std::lock_guard lock(mutex_);
  return readings_;
}

}  // namespace kelvra::platform
