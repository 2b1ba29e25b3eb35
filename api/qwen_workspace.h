#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::api {

// The Qwen service region. Stored as "intl" and "beijing".
enum class QwenRegion { Intl, Beijing };

// Host suffixes of the per-workspace endpoints the service publishes (each
// begins with a dot). The workspace id is put in front of the suffix of the
// voice's region.
inline constexpr std::string_view qwen_intl_workspace_host_suffix = ".ap-southeast-1.maas.aliyuncs.com";
inline constexpr std::string_view qwen_beijing_workspace_host_suffix = ".cn-beijing.maas.aliyuncs.com";
// The older workspace hosts, still accepted in a pasted address.
inline constexpr std::array<std::string_view, 2> qwen_older_workspace_host_suffixes = {
    ".dashscope-intl.aliyuncs.com", ".dashscope.aliyuncs.com"};

// 1 to 63 bytes of a-z, 0-9 and "-", not beginning or ending with "-".
bool is_valid_qwen_workspace_id(std::string_view text);

// The workspace id that `text` names, or nothing. Surrounding white space is
// ignored. A bare id is returned as it stands; anything else is read as an
// https or wss address (https is assumed when no scheme is given) whose host
// is a workspace host of either region, published or older, without user
// name or password, on port 443.
// Pure; never fails beyond giving nothing.
std::optional<std::string> normalize_qwen_workspace_id(std::string_view text);

}  // namespace kelvra::api
