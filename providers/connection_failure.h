#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/system/error_code.hpp>

#include "providers/provider_error.h"

namespace kelvra::providers {

// Why a service connection failed or broke, as the user is told. The lower
// layer's own words ("socket closed", Beast's "The socket was closed due to
// a timeout") are English and name no cause a user can act on: they go to
// the log, and the window shows the kind's text in its language.
enum class ConnectionFailure : std::uint8_t {
  Dropped,        // the stream ended without a close frame
  TimedOut,       // the start's deadline, the opening's, or the link's idle limit
  ProxyTimedOut,  // the opening's deadline, through a proxy
  TooLarge,       // a message or an answer over its limit
  Unreachable,    // the opening failed: name lookup, TCP, TLS, the upgrade
  ProxyFailed,    // the proxy's tunnel could not be opened
  Broken,         // a read or a write failed on an open connection
};

// The window's text for `failure`, in Chinese; the runtime text table
// (api/runtime_text_rows.cpp) holds each in English.
std::string_view connection_failure_text(ConnectionFailure failure);

// The kind of a network error code: a timeout is TimedOut, an exceeded
// message, body or header limit TooLarge, anything else `otherwise`.
ConnectionFailure connection_failure_of(const boost::system::error_code& ec, ConnectionFailure otherwise);

// The kind's text, after logging `detail` (the lower layer's words) as
// KELVRA_CONNECTION failure=<kind> detail="…". Any thread.
std::string reported_connection_failure(ConnectionFailure failure, std::string_view detail);

// Network with reported_connection_failure's text.
ProviderError connection_error(ConnectionFailure failure, std::string_view detail);

}  // namespace kelvra::providers
