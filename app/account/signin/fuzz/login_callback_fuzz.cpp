// The callback request line parser on any bytes, in both modes: never
// crashes, and a code it hands out is always a well-formed one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/account/signin/login_callback.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvra::app::account::CallbackOutcome;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string state(43, 's');
  for (const bool binding : {false, true}) {
    const CallbackOutcome outcome = kelvra::app::account::parse_login_callback(line, 4242, state, binding);
    const bool carries_code =
        outcome.kind == CallbackOutcome::Kind::LoginCode || outcome.kind == CallbackOutcome::Kind::BindingCode;
    if (carries_code && outcome.text.size() != 43) std::abort();
    if (outcome.kind == CallbackOutcome::Kind::LoginCode && binding) std::abort();
    if (outcome.kind == CallbackOutcome::Kind::BindingCode && !binding) std::abort();
  }
  return 0;
}
