#pragma once

// The node-level rules of discovery: which origin a node id may have, and
// which of the measured nodes a run uses. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include <boost/url/url.hpp>

#include "app/account/node_records.h"
#include "app/account/service_node.h"
#include "app/store/settings.h"
#include "base/result.h"

namespace kelvra::app::managed {

// The official origin of a node id ("https://" and a host, a port only
// when the build setting names one), or nothing for an unknown id.
std::optional<std::string> official_node_origin(std::string_view node_id);

// The node's origin as an absolute address when it is the official origin
// of its id: https on that origin's own port, no user information, query
// or fragment, path "/". Fails with "未知翻译节点", "翻译节点地址无效" or
// "翻译节点不在官方允许列表中".
Result<boost::urls::url> validate_node_url(const account::ServiceNode& node);

// A fixed preference takes its own node's first result; Auto takes the
// fastest, or the service's preferred node while it is within 120 ms or
// one and a half times the fastest. Equal latencies keep list order.
Result<account::ServiceNode> choose_translation_node(std::vector<account::NodeProbeResult> results,
                                            const std::optional<std::string>& preferred_node,
                                            store::NodePreference preference);

}  // namespace kelvra::app::managed
