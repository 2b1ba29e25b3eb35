#include "audio-routing/device_lists.h"

#include <algorithm>

#include "audio-routing/cable_detection.h"
#include "audio-routing/listing_failure_log.h"
#include "audio-routing/routing_failure_texts.h"
#include "audio-routing/virtual_device_filter.h"
#include "base/log.h"

namespace kelvra::audio_routing {
namespace {

using audio::AudioDevice;

std::vector<DeviceEntry> entries_of(const std::vector<AudioDevice>& records) {
  std::vector<DeviceEntry> entries;
  entries.reserve(records.size());
  for (const AudioDevice& record : records) entries.push_back(device_entry(record));
  return entries;
}

std::vector<DeviceEntry> or_empty(Result<std::vector<DeviceEntry>> listed) {
  if (listed) {
    note_listing_success();
    return std::move(listed).value();
  }
  note_listing_failure(listed.error().user_text);
  return {};
}

// The one marked default, else the first.
std::optional<AudioDevice> preferred(const std::vector<AudioDevice>& records) {
  if (records.empty()) return std::nullopt;
  const auto marked = std::find_if(records.begin(), records.end(), [](const AudioDevice& d) { return d.is_default; });
  return marked != records.end() ? *marked : records.front();
}

Result<std::vector<AudioDevice>> physical_records(const AudioRouting& routing, bool input) {
  auto records = list_devices_for(routing.controllers, input);
  if (!records) return fail(records.error());
  return physical_devices(routing, *records);
}

Result<std::vector<DeviceEntry>> list_physical(const AudioRouting& routing, bool input) {
  auto records = physical_records(routing, input);
  if (!records) return fail(records.error());
  return entries_of(*records);
}

// A sink's monitor plays back what the sink plays (the other party, this
// program's own translation): listed as an input, but never a microphone,
// also not when the server makes it the default source. Without a tree the
// sound server's naming of monitors tells them.
bool is_monitor(const Result<platform::DeviceTree>& tree, const AudioDevice& record) {
  if (record.direction != audio::StreamDirection::Input) return false;
  if (!tree) return record.id.ends_with(".monitor");
  const platform::DeviceNode* node = tree->find_endpoint(record.id);
  return node != nullptr ? node->mirror : record.id.ends_with(".monitor");
}

}  // namespace

DeviceEntry device_entry(const AudioDevice& record) {
  return {.id = record.id, .name = record.label, .uid = record.id, .default_rate = record.rate};
}

std::vector<AudioDevice> physical_devices(const AudioRouting& routing, const std::vector<AudioDevice>& records) {
  // The records carry the id and the name the virtual-device filter reads.
  const std::vector<AudioDevice> named_physical = without_virtual_audio_devices(records);
  if (named_physical.empty()) return {};
  // One reading serves the whole list; an unreadable tree marks no cable.
  const auto tree = read_present_device_tree(routing.cables);
  std::vector<AudioDevice> physical;
  for (const AudioDevice& record : named_physical) {
    if (is_monitor(tree, record)) continue;
    if (tree && is_vb_audio_endpoint(*tree, record.id)) continue;
    if (routing.routes.contains_endpoint(record.id)) continue;
    physical.push_back(record);
  }
  return physical;
}

Result<std::vector<DeviceEntry>> list_input_devices(const AudioRouting& routing) { return list_physical(routing, true); }

Result<std::vector<DeviceEntry>> list_output_devices(const AudioRouting& routing) {
  return list_physical(routing, false);
}

std::vector<DeviceEntry> input_devices_or_empty(const AudioRouting& routing) {
  return or_empty(list_input_devices(routing));
}

std::vector<DeviceEntry> output_devices_or_empty(const AudioRouting& routing) {
  return or_empty(list_output_devices(routing));
}

std::optional<AudioDevice> default_input_device(const AudioRouting& routing) {
  auto inputs = physical_records(routing, true);
  if (!inputs) return std::nullopt;
  return preferred(*inputs);
}

std::optional<std::string> default_input_device_id(const AudioRouting& routing) {
  auto device = default_input_device(routing);
  if (!device) return std::nullopt;
  return device->id;
}

Result<AudioDevice> resolve_listen_output(const AudioRouting& routing, const DevicePreference& preference) {
  auto outputs = physical_records(routing, false);
  if (!outputs) return fail(outputs.error());
  if (preference.kind == DevicePreference::Kind::Default) {
    auto device = preferred(*outputs);
    if (!device) return fail(ErrorKind::NotSupported, std::string(no_physical_output_text));
    return *device;
  }
  if (!preference.names_an_id()) return fail(ErrorKind::InvalidInput, "invalid listen output preference");
  const std::string& id = preference.value;
  const auto found = std::find_if(outputs->begin(), outputs->end(), [&](const AudioDevice& d) { return d.id == id; });
  if (found == outputs->end()) {
    return fail(ErrorKind::NotSupported, std::string(physical_output_unavailable_text) + ": " + id);
  }
  return *found;
}

std::optional<std::string> default_listen_output(const AudioRouting& routing) {
  auto device = resolve_listen_output(routing, DevicePreference::system_default());
  if (!device) return std::nullopt;
  return device->id;
}

}  // namespace kelvra::audio_routing
