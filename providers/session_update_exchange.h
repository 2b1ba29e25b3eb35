#pragma once

#include <string>

#include <boost/asio/awaitable.hpp>

#include "base/result.h"
#include "net/websocket_client.h"
#include "providers/provider_error.h"
#include "providers/session_update_handshake.h"

namespace kelvra::providers {

// Runs the opening on a fresh socket: `update` goes out exactly once, in
// answer to the first "session.created". Returns the "session.updated" text.
// Errors: Network for a close ("relay close text"), the end of the stream, a
// read or send error (ConnectionFailure texts); Protocol with an "error"
// event's text, cleaned (clean_service_error_text). No time limit of its
// own: the provider bounds the whole start.
boost::asio::awaitable<Result<std::string, ProviderError>> run_session_update_handshake(net::WebSocketStream& socket,
                                                                                        std::string update,
                                                                                        std::string secret);

}  // namespace kelvra::providers
