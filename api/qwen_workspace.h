#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::api {

// The Qwen service region. Stored as "intl" and "beijing".
enum class QwenRegion { Intl, Beijing };

// Host suffixes of per-workspace endpoints (each begins with a dot). The
// workspace id is put in front of the suffix of the voice's region; a pasted
// workspace address is accepted only with the Beijing suffix.
inline constexpr std::string_view qwen_intl_workspace_host_suffix = ".dashscope-intl.aliyuncs.com";
inline constexpr std::string_view qwen_beijing_workspace_host_suffix = ".dashscope.aliyuncs.com";

// 1 to 63 bytes of a-z, 0-9 and "-", not beginning or ending with "-".
bool is_valid_qwen_workspace_id(std::string_view text);

// The workspace id that `text` names, or nothing. Surrounding white space is
// ignored. A bare id is returned as it stands; anything else is read as an
// https or wss address (https is assumed when no scheme is given) whose host
// is a Beijing workspace host, without user name or password, on port 443.
// Pure; never fails beyond giving nothing.
std::optional<std::string> normalize_qwen_workspace_id(std::string_view text);

}  // namespace kelvra::api
