#include "app/managed/node_rules.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include <boost/url/parse.hpp>

#include "api/service_origins.h"
#include "app/managed/managed_run_context.h"
#include "app/managed/managed_texts.h"
#include "base/ascii.h"

namespace kelvra::app::managed {
namespace {

// The parser's normal form: scheme and host in lower case, the default
// port left out, "/" for an empty path.
std::string normal_form(const boost::urls::url& url) {
  // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) about a
  // literal put in front of a temporary string.
  const auto append = [](std::string& out, std::string_view lead, auto part) {
    out += lead;
    out.append(part.data(), part.size());
  };
  std::string out = ascii_lower(url.scheme());
  out += "://";
  out += ascii_lower(url.encoded_host().decode());
  if (url.has_port() && !(url.scheme_id() == boost::urls::scheme::https && url.port_number() == 443) &&
      !(url.scheme_id() == boost::urls::scheme::http && url.port_number() == 80)) {
    append(out, ":", url.port());
  }
  if (url.encoded_path().empty()) {
    out += '/';
  } else {
    append(out, "", url.encoded_path());
  }
  if (url.has_query()) append(out, "?", url.encoded_query());
  if (url.has_fragment()) append(out, "#", url.encoded_fragment());
  return out;
}

}  // namespace

std::optional<std::string> official_node_origin(std::string_view node_id) {
  if (node_id == shanghai_node_id) return api::service_origins().shanghai;
  if (node_id == singapore_node_id) return api::service_origins().account;
  return std::nullopt;
}

Result<boost::urls::url> validate_node_url(const account::ServiceNode& node) {
  auto official = official_node_origin(node.node_id);
  if (!official) return fail(ErrorKind::Refused, texts::unknown_node);
  auto parsed = boost::urls::parse_uri(node.origin);
  if (!parsed || !parsed->has_authority() || parsed->encoded_host().empty()) {
    return fail(ErrorKind::InvalidInput, texts::node_address_invalid, "node " + node.node_id);
  }
  boost::urls::url url(*parsed);

  std::string serialized = normal_form(url);
  while (!serialized.empty() && serialized.back() == '/') serialized.pop_back();
  const bool official_origin = serialized == *official && url.scheme_id() == boost::urls::scheme::https;
  const bool bare = !url.has_userinfo() && !url.has_query() && !url.has_fragment() &&
                    (url.encoded_path().empty() || url.encoded_path() == "/");
  if (!official_origin || !bare) return fail(ErrorKind::Refused, texts::node_not_official, "node " + node.node_id);

  // Rebuilt from its official text, so it is exactly the origin and "/".
  return boost::urls::url(*official + "/");
}

Result<account::ServiceNode> choose_translation_node(std::vector<account::NodeProbeResult> results,
                                            const std::optional<std::string>& preferred_node,
                                            store::NodePreference preference) {
  if (auto wanted = preference_node_id(preference)) {
    for (auto& result : results) {
      if (result.node.node_id == *wanted) return std::move(result.node);
    }
    return fail(ErrorKind::Refused, texts::chosen_node_unavailable);
  }
  if (results.empty()) return fail(ErrorKind::Network, texts::nodes_unreachable);

  std::stable_sort(results.begin(), results.end(),
                   [](const account::NodeProbeResult& a, const account::NodeProbeResult& b) { return a.latency < b.latency; });
  const auto fastest = results.front().latency;
  if (preferred_node) {
    auto preferred = std::find_if(results.begin(), results.end(),
                                  [&](const account::NodeProbeResult& r) { return r.node.node_id == *preferred_node; });
    if (preferred != results.end()) {
      using std::chrono::nanoseconds;
      constexpr auto largest = std::numeric_limits<nanoseconds::rep>::max();
      const auto triple = fastest.count() > largest / 3 ? largest : fastest.count() * 3;
      const auto within_margin = preferred->latency <= fastest + std::chrono::milliseconds(120);
      const auto within_ratio = preferred->latency <= nanoseconds(triple / 2);
      if (within_margin || within_ratio) return std::move(preferred->node);
    }
  }
  return std::move(results.front().node);
}

}  // namespace kelvra::app::managed
