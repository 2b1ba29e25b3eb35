#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::app::account {

// What one browser callback request says, for the flow that waits on it.
struct CallbackOutcome {
  enum class Kind {
    LoginCode,                 // sign-in finished; `text` is the hand-off code
    BindingCode,               // linking finished; `text` is the binding code
    IdentityConflict,          // linking: the Google account belongs to another account
    ReauthenticationRequired,  // linking: the user must sign in again first
    Cancelled,                 // the user cancelled at Google
    Failed,                    // any other error Google reported
    Invalid,                   // not a callback of this flow; `text` says why (for logs)
  };

  Kind kind = Kind::Invalid;
  std::string text;

  bool operator==(const CallbackOutcome&) const = default;
};

// Reads the request line of a callback (without its line end) as it
// reached the listener on `port`: "GET <target> HTTP/1.1", the target
// resolved against "http://127.0.0.1:<port>" by the URL standard's rules
// (backslashes in the path are slashes, "." and ".." segments and their
// %2e forms removed), the path exactly "/kelvra/callback", no fragment,
// and a form-encoded query ("+" is a blank, percent escapes decoded) of
// "state" (equal to `expected_state` byte for byte), "error" and the flow's
// code key ("handoff_code", or "binding_code" with `binding`), each at
// most once. Codes are 43 characters of the URL-safe Base64 alphabet.
// Never fails otherwise; keeps nothing.
CallbackOutcome parse_login_callback(std::string_view request_line, std::uint16_t port,
                                     std::string_view expected_state, bool binding);

}  // namespace kelvra::app::account
