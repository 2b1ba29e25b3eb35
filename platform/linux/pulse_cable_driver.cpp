/*
 * Turns one reading of a PulseAudio server into a tree of device nodes, and answers form-factor
 * queries by endpoint name. Both driver methods read the server state afresh, so nothing is kept
 * between calls and two answers can describe different moments. The tree is built from the state
 * alone: modules first, then sinks, then sources, linked by id strings and not by pointers. A
 * failed reading comes back as an error, while a reading that contradicts itself comes back as a
 * success that holds no tree.
 */
#include "platform/linux/pulse_cable_driver.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/linux/pulse_loaded_modules.h"

namespace kelvra::platform {
namespace {

constexpr std::string_view hardware_id_property = "kelvra.cable.hwid";
constexpr std::string_view form_factor_property = "device.form_factor";

// A server's devices are present only while they run.
constexpr DeviceNodeStatus running{.started = true, .restart_pending = false, .problem = 0};

// The prefixes keep three id spaces apart: module 7 becomes "module/7", and a sink and a source
// that share a name still get different nodes. Parent links use these same strings, so both sides
// must be built here.
std::string module_node(std::uint32_t index) { return "module/" + std::to_string(index); }
std::string sink_node(const std::string& name) { return "sink/" + name; }
std::string source_node(const std::string& name) { return "source/" + name; }

// A missing property and an empty one both give an empty list, so no node carries an empty
// hardware id.
std::vector<std::string> own_hardware_ids(const PulseProperties& properties) {
  const auto found = properties.find(hardware_id_property);
  if (found == properties.end() || found->second.empty()) return {};
  return {found->second};
}

// The result points into the caller's list, or is null without a match; it holds only while that
// list lives unchanged.
template <class List>
auto find_by(const List& list, auto predicate) -> const typename List::value_type* {
  const auto found = std::find_if(list.begin(), list.end(), predicate);
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

std::optional<DeviceTree> device_tree_of(const PulseServerState& state) {
  DeviceTree tree;
  for (const PulseModule& module : state.modules) {
    std::vector<std::string> ids;
    // Modules of other kinds still get a node, but without hardware ids. A sink with no owner
    // never equals an index, not even 0, so it adds nothing here.
    if (module.name == "module-null-sink") {
      for (const PulseSink& sink : state.sinks) {
        if (sink.owner_module != module.index) continue;
        for (std::string& id : own_hardware_ids(sink.properties)) ids.push_back(std::move(id));
      }
    }
    tree.nodes.push_back({.instance_id = module_node(module.index), .hardware_ids = std::move(ids), .status = running});
  }
  // The owner module's node; false when the module is not listed (it was
  // loaded after the modules were read).
  const auto owned_by = [&](std::optional<std::uint32_t> owner, std::optional<std::string>& parent) {
    // Having no owner is no contradiction: the node becomes a root.
    if (!owner) return true;
    if (!find_by(state.modules, [&](const PulseModule& module) { return module.index == *owner; })) return false;
    parent = module_node(*owner);
    return true;
  };
  for (const PulseSink& sink : state.sinks) {
    std::optional<std::string> parent;
    if (!owned_by(sink.owner_module, parent)) return std::nullopt;
    tree.nodes.push_back({.instance_id = sink_node(sink.name),
                          .hardware_ids = own_hardware_ids(sink.properties),
                          .status = running,
                          .parent = std::move(parent),
                          .endpoint_id = sink.name});
  }
  for (const PulseSource& source : state.sources) {
    std::optional<std::string> parent;
    // The order of the cases matters: a remap source has an owner module too, but must hang below
    // its master, so the owner is asked for last.
    if (source.monitor_of_sink) {
      const PulseSink* sink =
          find_by(state.sinks, [&](const PulseSink& candidate) { return candidate.index == *source.monitor_of_sink; });
      if (sink == nullptr) return std::nullopt;
      parent = sink_node(sink->name);
    } else if (const std::optional<std::string> master = remap_master_of(state, source)) {
      const std::string& name = *master;
      // The master's name is looked up among the sources before the sinks. If neither list has it,
      // the source stays a root and the tree is still returned.
      if (find_by(state.sources, [&](const PulseSource& other) { return other.name == name; })) {
        parent = source_node(name);
      } else if (find_by(state.sinks, [&](const PulseSink& other) { return other.name == name; })) {
        parent = sink_node(name);
      }
    } else if (!owned_by(source.owner_module, parent)) {
      return std::nullopt;
    }
    // A monitor mirrors its sink and has no identity of its own, even where
    // it carries all of its sink's properties (PipeWire).
    tree.nodes.push_back({.instance_id = source_node(source.name),
                          .hardware_ids = source.monitor_of_sink ? std::vector<std::string>()
                                                                 : own_hardware_ids(source.properties),
                          .status = running,
                          .parent = std::move(parent),
                          .endpoint_id = source.name,
                          .mirror = source.monitor_of_sink.has_value()});
  }
  return tree;
}

std::uint32_t form_factor_of(std::string_view pulse_form_factor) {
  // The values of the endpoint form-factor enumeration the detection knows.
  constexpr std::array<std::pair<std::string_view, std::uint32_t>, 5> known = {{
      {"speaker", form_factor_speakers},
      {"headphone", 3},
      {"microphone", 4},
      {"headset", 5},
      {"handset", 6},
  }};
  // The match is exact and case-sensitive: "headset" gives 5, "Headset" falls through to 10.
  for (const auto& [name, value] : known) {
    if (name == pulse_form_factor) return value;
  }
  return 10;  // unknown form factor
}

PulseCableDriver::PulseCableDriver(PulseClient client) : client_(std::move(client)) {}

Result<std::optional<DeviceTree>> PulseCableDriver::read_device_tree() {
  auto state = client_.read_state();
  if (!state) return fail(state.error());
  // An empty tree becomes a successful result without a value here, which callers can tell from
  // the error above.
  return device_tree_of(*state);
}

Result<std::uint32_t> PulseCableDriver::endpoint_form_factor(std::string_view endpoint_id) {
  auto state = client_.read_state();
  if (!state) return fail(state.error());
  // Points into `state`, which lives until the method returns. Sinks are searched first, so a sink
  // wins over a source of the same name.
  const PulseProperties* properties = nullptr;
  if (const PulseSink* sink = find_by(state->sinks, [&](const PulseSink& s) { return s.name == endpoint_id; })) {
    properties = &sink->properties;
  } else if (const PulseSource* source =
                 find_by(state->sources, [&](const PulseSource& s) { return s.name == endpoint_id; })) {
    properties = &source->properties;
  }
  if (properties == nullptr) return fail(ErrorKind::InvalidInput, "audio endpoint not found");
  const auto found = properties->find(form_factor_property);
  if (found == properties->end()) return fail(ErrorKind::NotSupported, "audio endpoint reports no form factor");
  return form_factor_of(found->second);
}

}  // namespace kelvra::platform
