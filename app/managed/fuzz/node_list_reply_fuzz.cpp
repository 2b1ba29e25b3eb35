// The node-list and node-probe checks on any bytes: never crash, and an
// accepted list only names official nodes, at most two, none twice; its
// reason, quoted for the node line, holds no control or direction character.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "api/service_origins.h"
#include "app/managed/node_discovery.h"
#include "app/managed/node_probe.h"
#include "app/managed/node_rules.h"
#include "base/unicode.h"
#include "base/unicode_text.h"

namespace {

// Whether `quoted` shows as one plain line: valid UTF-8 without controls,
// invisible direction and line marks or blank letters.
bool plain_line(const std::string& quoted) {
  for (std::size_t i = 0; i < quoted.size();) {
    auto decoded = kelvra::decode_utf8_at(quoted, i);
    if (!decoded) return false;
    const char32_t c = decoded->code_point;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 ||
        c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF ||
        c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0) {
      return false;
    }
    i += decoded->length;
  }
  return true;
}

}  // namespace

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
    if (!plain_line(quoted_literal(nodes->reason))) std::abort();
    if (nodes->nodes.size() == 2 && nodes->nodes[0].node_id == nodes->nodes[1].node_id) std::abort();
    for (const auto& node : nodes->nodes) {
      if (!app::managed::validate_node_url(node).ok()) std::abort();
    }
  }
  if (!plain_line(quoted_literal(*reply.body))) std::abort();
  // Any bytes as sg-1's address pass only as an https URL.
  if (auto url = app::managed::validate_node_url({"sg-1", *reply.body}); url.ok() && url->scheme() != "https") {
    std::abort();
  }
  app::managed::NodeProbeRequest probe{"", {"sg-1", ""}, "doubao", "meeting", false};
  app::managed::probe_body_matches(probe, *reply.body);
  probe.legacy = true;
  app::managed::probe_body_matches(probe, *reply.body);
  return 0;
}
