#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/environment.h"
#include "platform/linux/keyring_user_key_gate.h"

// What the environment names as the keyring's answer wait: never longer
// than the default nor shorter than a millisecond, and a plain count within
// it is taken as it reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  kelvra::FakeEnvironment environment;
  environment.set("KELVRA_KEYRING_ANSWER_WAIT_MS", value);
  const auto wait = kelvra::platform::keyring_answer_wait(environment);
  constexpr auto longest = kelvra::platform::KeyringUserKeyGate::default_unanswered_after;
  if (wait < std::chrono::milliseconds(1) || wait > longest) __builtin_trap();
  if (wait != longest && std::to_string(wait.count()) != value.substr(value.find_first_not_of('0'))) __builtin_trap();
  return 0;
}
