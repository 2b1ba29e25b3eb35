#pragma once

#include <optional>
#include <string>
#include <string_view>

// The opening both the OpenAI and the Qwen services use: the server says
// "session.created", the client answers with its "session.update" once, the
// server confirms with "session.updated". An "error" event at any point ends
// it.
namespace kelvra::providers {

enum class SessionUpdatePhase { AwaitCreated, AwaitUpdated, Ready };

// Advances AwaitCreated on "session.created" and AwaitUpdated on
// "session.updated"; nothing else moves it. An "error" event's whole text in
// any phase. Pure.
std::optional<std::string> advance_session_update_handshake(SessionUpdatePhase& phase, std::string_view text);

}  // namespace kelvra::providers
