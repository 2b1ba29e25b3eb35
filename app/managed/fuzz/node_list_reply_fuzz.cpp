// The node-list and node-probe checks on any bytes: never crash, and an
// accepted list only names official nodes, at most two, none twice.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "api/service_origins.h"
#include "app/managed/node_discovery.h"
#include "app/managed/node_probe.h"
#include "app/managed/node_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra;
  static const bool origins_set =
      api::replace_service_origins({"https://sg.example", "https://sh.example:8443", "rci_"}).ok();
  if (!origins_set) std::abort();

  net::HttpReply reply;
  reply.status = 200;
  reply.body = std::string(reinterpret_cast<const char*>(data), size);
  auto nodes = app::managed::read_node_list_reply(reply);
  if (nodes.ok()) {
    if (nodes->nodes.size() > 2) std::abort();
    if (nodes->nodes.size() == 2 && nodes->nodes[0].node_id == nodes->nodes[1].node_id) std::abort();
    for (const auto& node : nodes->nodes) {
      if (!app::managed::validate_node_url(node).ok()) std::abort();
    }
  }
  app::managed::validate_node_url({"sg-1", *reply.body});
  app::managed::NodeProbeRequest probe{"", {"sg-1", ""}, "doubao", "meeting", false};
  app::managed::probe_body_matches(probe, *reply.body);
  probe.legacy = true;
  app::managed::probe_body_matches(probe, *reply.body);
  return 0;
}
