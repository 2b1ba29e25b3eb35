#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/account/node_records.h"
#include "net/http_client.h"

namespace kelvra::app::managed {

// What one probe of one node needs; owned by the probe task.
struct NodeProbeRequest {
  std::string url;  // "/v1/node-probe?provider=..&mode=.." or "/health/ready" on the node
  account::ServiceNode node;
  std::string provider;  // service name the node must answer with
  std::string mode;
  bool legacy = false;  // the old probe: a body of "ok"
  std::chrono::milliseconds attempt_limit{900};
};

// Two attempts, one after the other, each a GET within the limit whose
// 2xx body must match; any failure leaves the node out (nothing, no log).
// The latency is the mean of the two attempts. Runs on the caller's
// executor; the client is copied.
boost::asio::awaitable<std::optional<account::NodeProbeResult>> probe_translation_node(NodeProbeRequest request,
                                                                              net::HttpClient client);

// Whether a body answers a probe: the old probe wants "ok" (surrounding
// white space aside), the current one a NodeProbe of version 1 naming the
// node, provider and mode.
bool probe_body_matches(const NodeProbeRequest& request, std::string_view body);

}  // namespace kelvra::app::managed
