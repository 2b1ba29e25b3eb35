#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/qwen_workspace.h"
#include "base/result.h"
#include "providers/provider_error.h"

namespace kelvra::providers {

// The service's region hosts; a workspace has its own host, the workspace id
// in front of its region's suffix (api/qwen_workspace.h).
inline constexpr std::string_view qwen_intl_endpoint_host = "dashscope-intl.aliyuncs.com";
inline constexpr std::string_view qwen_beijing_endpoint_host = "dashscope.aliyuncs.com";
// A workspace's voice customization host is the workspace id, ".", its
// region's label ("cn-beijing", "ap-southeast-1") and this suffix.
inline constexpr std::string_view qwen_workspace_domain_suffix = ".maas.aliyuncs.com";

// The WebSocket address of a personal-key session: the override when there
// is one, unchanged and unchecked; else "wss://" + host +
// "/api-ws/v1/realtime?model=" + the live translation model, on the
// workspace host when a (non-empty) workspace id is given, else on the
// region's host. A non-empty `service_host` (host[:port]) stands in for the
// region's host. Errors, in this order: Protocol "invalid qwen workspace id",
// "qwen region is not selected". Pure.
Result<std::string, ProviderError> qwen_endpoint_url(const std::optional<std::string>& endpoint_override,
                                                     const std::optional<std::string>& workspace_id,
                                                     std::optional<api::QwenRegion> region,
                                                     std::string_view service_host = {});

}  // namespace kelvra::providers
