#pragma once

#include <string>

#include <boost/asio/awaitable.hpp>

#include "base/environment.h"
#include "base/result.h"
#include "base/timings.h"
#include "net/websocket_client.h"
#include "providers/managed_relay.h"
#include "providers/provider_error.h"

namespace kelvra::providers {

using net::WebSocketConnection;

// Opens the session's WebSocket to `url` (ws or wss) with the extra request
// `headers`, each replacing a header of the same name. Loopback hosts are
// reached directly; other hosts through the HTTP CONNECT proxy that the proxy
// settings in `environment` name for them, if any. The whole opening (name
// lookup, TCP, the tunnel, TLS and the upgrade's answer) has
// `timings.websocket_open`: then Network with the ProxyTimedOut text through
// a proxy, the TimedOut text directly. Nothing is sent when the URL or a
// header is unusable. A failed opening is Network with its kind's text
// (ConnectionFailure; the lower layer's words go to the log); refusals of
// the upgrade are mapped for the user, with the relay's texts when a header
// is named X-Kelvra-Mode.
//
// Runs on the session's own executor; cancelling it closes what it opened.
// The caller owns the connection afterwards. `environment` and `timings`
// must outlive the call.
boost::asio::awaitable<Result<WebSocketConnection, ProviderError>> connect_websocket(
    std::string url, HeaderList headers, const Environment& environment = Environment::system(),
    const Timings& timings = Timings::defaults());

}  // namespace kelvra::providers
