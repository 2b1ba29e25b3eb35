#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "base/result.h"
#include "net/websocket_client.h"
#include "providers/provider_error.h"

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

// Runs the opening on a fresh socket: `update` goes out exactly once, in
// answer to the first "session.created". Returns the "session.updated" text.
// Errors: Network for a close ("relay close text"), "socket closed", a read
// or send error; Protocol with an "error" event's text, `secret` replaced and
// redacted. No time limit of its own.
boost::asio::awaitable<Result<std::string, ProviderError>> run_session_update_handshake(net::WebSocketStream& socket,
                                                                                        std::string update,
                                                                                        std::string secret);

}  // namespace kelvra::providers
