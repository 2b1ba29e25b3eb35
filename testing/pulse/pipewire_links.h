#pragma once

// Cuts links of a private PipeWire graph, as a node that stops producing
// for its readers would: the streams stay open, the server answers, and
// nothing more arrives through those links.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

#include "testing/pulse/private_pulse_daemon.h"

namespace kelvra::testing {

// The properties of a link's two nodes: (reading node, producing node).
using LinkChoice = std::function<bool(const nlohmann::json& input_node, const nlohmann::json& output_node)>;

// Destroys every link of `daemon`'s graph that `chosen` picks; returns how
// many went.
inline int cut_pipewire_links(const PrivatePulseDaemon& daemon, const LinkChoice& chosen) {
  const std::string runtime = "PIPEWIRE_RUNTIME_DIR=" + daemon.folder() + "/runtime";
  const auto graph = nlohmann::json::parse(run_program({"env", runtime, "pw-dump"}).out, nullptr, false);
  if (!graph.is_array()) return 0;
  std::map<int, nlohmann::json> nodes;
  for (const auto& object : graph) {
    if (object.value("type", "") == "PipeWire:Interface:Node") nodes[object.value("id", -1)] = object["info"]["props"];
  }
  int cut = 0;
  for (const auto& object : graph) {
    if (object.value("type", "") != "PipeWire:Interface:Link") continue;
    const auto& info = object["info"];
    const auto input = nodes.find(info.value("input-node-id", -1));
    const auto output = nodes.find(info.value("output-node-id", -1));
    if (input == nodes.end() || output == nodes.end() || !chosen(input->second, output->second)) continue;
    if (run_program({"env", runtime, "pw-cli", "destroy", std::to_string(object.value("id", -1))}).exit_code == 0) ++cut;
  }
  return cut;
}

}  // namespace kelvra::testing
