/*
 * Chooses the WebSocket address for a Qwen session. An override wins outright, then a workspace's
 * own host, then the host passed in, and last the region's public host; every address built here
 * ends in the same path and model.
 */
#include "providers/qwen/qwen_endpoint.h"

#include "providers/provider_failure_texts.h"
#include "providers/provider_kind.h"

namespace kelvra::providers {

Result<std::string, ProviderError> qwen_endpoint_url(const std::optional<std::string>& endpoint_override,
                                                     const std::optional<std::string>& workspace_id,
                                                     std::optional<api::QwenRegion> region,
                                                     std::string_view service_host) {
  // Returned as given, before the workspace and region checks, so an override works without
  // either.
  if (endpoint_override) return *endpoint_override;
  const bool has_workspace = workspace_id && !workspace_id->empty();
  // The id becomes the first part of the host name, so a malformed one must stop here.
  if (has_workspace && !api::is_valid_qwen_workspace_id(*workspace_id)) {
    return fail(ProviderError::protocol(std::string(qwen_workspace_id_invalid_text)));
  }
  // Required even when `service_host` is given and the region would not affect the address.
  if (!region) return fail(ProviderError::protocol(std::string(qwen_region_missing_text)));

  const bool beijing = *region == api::QwenRegion::Beijing;
  std::string host;
  if (has_workspace) {
    host = *workspace_id +
           std::string(beijing ? api::qwen_beijing_workspace_host_suffix : api::qwen_intl_workspace_host_suffix);
  } else if (!service_host.empty()) {
    host = service_host;
  } else {
    host = beijing ? qwen_beijing_endpoint_host : qwen_intl_endpoint_host;
  }
  return "wss://" + host + "/api-ws/v1/realtime?model=" + std::string(qwen_model_id);
}

}  // namespace kelvra::providers
