#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/meeting_direction.h"
#include "providers/provider_error.h"

namespace kelvra::providers {

// Where and as whom a relayed session connects. `access_token` is a secret:
// it goes into the Authorization header and nowhere else.
struct ManagedRelay {
  std::string url;
  std::string access_token;
  std::optional<std::string> session_run;
  std::string mode;
  api::MeetingDirection direction = api::MeetingDirection::Speak;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The upgrade request's headers that identify account, direction and mode,
// in the order they are sent.
HeaderList relay_request_headers(const ManagedRelay& relay);

// A WebSocket close frame as received.
struct CloseFrame {
  std::uint16_t code = 1000;
  std::string reason;
};

// The user text for how a connection closed; nothing means it closed without
// a close frame.
std::string relay_close_text(const std::optional<CloseFrame>& frame);

// A failed WebSocket connect: the client's own description, and the HTTP
// answer when the server answered the upgrade with something other than 101.
struct HandshakeFailure {
  std::string description;
  std::optional<unsigned> http_status;
  std::optional<std::string> body;
};

// The error for a failed connect. `managed_relay` is true when the request
// went to the relay (it carried an X-Kelvra-Mode header): its refusal codes
// have their own texts. Another service's refusal is "翻译服务拒绝连接（HTTP
// <status>）"; a failure without an answer keeps its description.
ProviderError relay_refusal_error(const HandshakeFailure& failure, bool managed_relay);

}  // namespace kelvra::providers
