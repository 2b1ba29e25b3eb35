#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

// Bounds on what a JSON service may send, checked before a tree is built: a
// tree costs tens of bytes per input byte, and deep nesting costs time and
// stack in every later walk.
namespace kelvra::providers {

// The longest message read from a JSON service. Their largest genuine
// messages, audio deltas of a few seconds, stay well under 1 MiB.
inline constexpr std::size_t service_json_message_max = 2 * 1024 * 1024;

// Arrays and objects nested deeper than this are refused. Genuine messages
// nest fewer than ten levels.
inline constexpr std::size_t service_json_depth_max = 64;

// Whether the arrays and objects of `text` nest no deeper than
// service_json_depth_max. One read of the text, no allocation; brackets
// inside strings do not count, and the text need not be valid JSON.
bool json_nesting_allowed(std::string_view text);

// `text` as a tree; a discarded value when it is not JSON or nests too deeply.
nlohmann::json parse_service_json(std::string_view text);
// The same with members kept in the order the service wrote them.
nlohmann::ordered_json parse_service_json_ordered(std::string_view text);

}  // namespace kelvra::providers
