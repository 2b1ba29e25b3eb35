#pragma once

#include <string_view>

// The fixed texts of an address or header refused before anything is sent.
// engine/failure_reason.cpp gives each its words for the window, so each is
// written here once, for the code that writes it and the table that reads
// it.
namespace kelvra::net {

inline constexpr std::string_view websocket_scheme_unsupported_text = "unsupported WebSocket scheme";
inline constexpr std::string_view websocket_host_missing_text = "missing WebSocket host";
inline constexpr std::string_view websocket_host_invalid_text = "invalid WebSocket host";
// Followed by ": " and the parser's words.
inline constexpr std::string_view websocket_url_invalid_text = "invalid WebSocket URL";
inline constexpr std::string_view websocket_url_without_host_text = "WebSocket URL has no host";
inline constexpr std::string_view websocket_port_invalid_text = "invalid port in WebSocket URL";
inline constexpr std::string_view header_name_invalid_text = "invalid HTTP header name";
inline constexpr std::string_view websocket_header_value_invalid_text = "failed to parse header value";

}  // namespace kelvra::net
