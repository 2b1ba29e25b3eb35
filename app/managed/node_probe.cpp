#include "app/managed/node_probe.h"

#include "app/account/account_records.h"
#include "base/ascii.h"

namespace kelvra::app::managed {

bool probe_body_matches(const NodeProbeRequest& request, std::string_view body) {
  if (request.legacy) {
    while (!body.empty() && is_ascii_space(body.front())) body.remove_prefix(1);
    while (!body.empty() && is_ascii_space(body.back())) body.remove_suffix(1);
    return body == "ok";
  }
  auto probe = account::read_account_record<account::NodeProbe>(body);
  return probe && probe->api_version == 1 && probe->node_id == request.node.node_id &&
         probe->provider == request.provider && probe->mode == request.mode;
}

boost::asio::awaitable<std::optional<account::NodeProbeResult>> probe_translation_node(NodeProbeRequest request,
                                                                              net::HttpClient client) {
  std::chrono::nanoseconds total{0};
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto started = std::chrono::steady_clock::now();
    net::HttpRequest get;
    get.url = request.url;
    get.time_limit = request.attempt_limit;
    auto reply = co_await client.send(std::move(get));
    if (!reply || reply->status < 200 || reply->status > 299 || !reply->body) co_return std::nullopt;
    if (!probe_body_matches(request, *reply->body)) co_return std::nullopt;
    total += std::chrono::steady_clock::now() - started;
  }
  co_return account::NodeProbeResult{std::move(request.node), total / 2};
}

}  // namespace kelvra::app::managed
