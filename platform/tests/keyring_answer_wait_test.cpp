#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "base/environment.h"
#include "platform/linux/keyring_user_key_gate.h"

namespace kelvra::platform {
namespace {

using namespace std::chrono_literals;

// The variable only ever shortens the wait; anything that is not a plain
// count of milliseconds within it leaves the 30 s.
TEST(KeyringAnswerWait, TakesOnlyAShorterPlainCountOfMilliseconds) {
  struct Row {
    std::optional<const char*> value;
    std::chrono::milliseconds wait;
  };
  const Row rows[] = {
      {std::nullopt, 30s}, {"1500", 1500ms}, {"1", 1ms},       {"30000", 30s},   {"30001", 30s},
      {"0", 30s},          {"", 30s},        {"-5", 30s},      {"+5", 30s},      {" 5", 30s},
      {"5ms", 30s},        {"1e3", 30s},     {"999999", 30s},  {"00200", 200ms},
  };
  for (const Row& row : rows) {
    FakeEnvironment environment;
    if (row.value) environment.set("KELVRA_KEYRING_ANSWER_WAIT_MS", *row.value);
    EXPECT_EQ(keyring_answer_wait(environment), row.wait) << row.value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace kelvra::platform
