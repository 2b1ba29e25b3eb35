/*
 * Feeds argument lists to parse_arguments and checks the result, which holds either an error or
 * one of the list, help and capture commands. The first test compares the message and kind of
 * refusals, the second opens the returned variants and compares the parsed fields. The tests share
 * no state, so the cases can be read and changed independently.
 */
#include "audio-host/host_command.h"

#include <gtest/gtest.h>

namespace kelvra::audio_host {
namespace {

using Arguments = std::vector<std::string>;

// Some rows break several rules at once, so the table also fixes the order of the checks. The
// empty list lacks both the excluded PID and the target, and the PID is reported. A lone
// `--target` lacks a PID too, but its odd count is reported first. `--list x` has an even count
// and so gets as far as the unknown flag.
TEST(ParseArguments, RefusesWithTheFirstFailingRule) {
  // The large numbers sit one past a limit: 4294967296 is 2^32 and 18446744073709551616 is 2^64.
  // Stream index 4294967295 still fits 32 bits but is PulseAudio's invalid index, so it is refused
  // as well. The last rows fix which identity flags go with which target: system takes neither, a
  // pid needs executable and start time, a stream needs the executable and refuses a start time.
  // An empty executable counts as a missing one.
  const std::pair<Arguments, const char*> cases[] = {
      {{}, "one excluded parent PID is required"},
      {{"--target"}, "arguments must be flag/value pairs"},
      {{"--list", "--target", "system"}, "arguments must be flag/value pairs"},
      {{"--list", "x"}, "unknown or duplicate argument"},
      {{"--list", "--list"}, "unknown or duplicate argument"},
      {{"--exclude-pids", "5", "--exclude-pids", "5"}, "unknown or duplicate argument"},
      {{"--Target", "system", "--exclude-pids", "5"}, "unknown or duplicate argument"},
      {{"--target", "system"}, "one excluded parent PID is required"},
      {{"--target", "system", "--exclude-pids", "0"}, "exactly one positive excluded PID is required"},
      {{"--target", "system", "--exclude-pids", "-5"}, "exactly one positive excluded PID is required"},
      {{"--target", "system", "--exclude-pids", "4294967296"}, "exactly one positive excluded PID is required"},
      {{"--target", "system", "--exclude-pids", "5,6"}, "exactly one positive excluded PID is required"},
      {{"--target", "system", "--exclude-pids", " 5"}, "exactly one positive excluded PID is required"},
      {{"--target", "system", "--exclude-pids", "++5"}, "exactly one positive excluded PID is required"},
      {{"--target", "system", "--exclude-pids", ""}, "exactly one positive excluded PID is required"},
      {{"--exclude-pids", "5"}, "target is required"},
      {{"--target", "system", "--exclude-pids", "5", "--expected-start", "7"},
       "process identity is not valid for system capture"},
      {{"--target", "system", "--exclude-pids", "5", "--expected-exe", "/bin/x"},
       "process identity is not valid for system capture"},
      {{"--target", "SYSTEM", "--exclude-pids", "5"}, "target must be system or pid:N"},
      {{"--target", "pid:", "--exclude-pids", "5"}, "target must be system or pid:N"},
      {{"--target", "pid:0", "--exclude-pids", "5"}, "target must be system or pid:N"},
      {{"--target", "42", "--exclude-pids", "5"}, "target must be system or pid:N"},
      {{"--target", "pid:42", "--exclude-pids", "5", "--expected-start", "7"}, "expected executable is required"},
      {{"--target", "pid:42", "--exclude-pids", "5", "--expected-exe", "", "--expected-start", "7"},
       "expected executable is required"},
      {{"--target", "pid:42", "--exclude-pids", "5", "--expected-exe", "/bin/x"},
       "expected process creation time is required"},
      {{"--target", "pid:42", "--exclude-pids", "5", "--expected-exe", "/bin/x", "--expected-start", "0"},
       "expected process creation time is required"},
      {{"--target", "pid:42", "--exclude-pids", "5", "--expected-exe", "/bin/x", "--expected-start",
        "18446744073709551616"},
       "expected process creation time is required"},
      {{"--target", "stream:", "--exclude-pids", "5", "--expected-exe", "/bin/x"}, "target must be system or pid:N"},
      {{"--target", "stream:+3", "--exclude-pids", "5", "--expected-exe", "/bin/x"}, "target must be system or pid:N"},
      {{"--target", "stream:4294967295", "--exclude-pids", "5", "--expected-exe", "/bin/x"},
       "target must be system or pid:N"},
      {{"--target", "stream:3", "--exclude-pids", "5"}, "expected executable is required"},
      {{"--target", "stream:3", "--exclude-pids", "5", "--expected-exe", "/bin/x", "--expected-start", "7"},
       "process creation time is not valid for a stream"},
  };
  for (const auto& [arguments, text] : cases) {
    auto parsed = parse_arguments(arguments);
    // Stops the test here, because error() below may only be read from a failed result.
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().user_text, text);
    // The kind is the same for every row, so only the text tells a caller which rule failed.
    EXPECT_EQ(parsed.error().kind, ErrorKind::InvalidInput);
  }
}

TEST(ParseArguments, ReadsListAndCaptureCommands) {
  auto list = parse_arguments({"--list"});
  ASSERT_TRUE(list);
  EXPECT_TRUE(std::holds_alternative<ListCommand>(*list));
  for (const char* flag : {"--help", "-h"}) {
    auto help = parse_arguments({flag});
    ASSERT_TRUE(help) << flag;
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(*help)) << flag;
  }
  // Help is a command only when it is the sole argument.
  EXPECT_FALSE(parse_arguments({"--help", "--list"}));

  // The flags may come in any order, and one leading plus is accepted in the excluded PID, while
  // `++5` and a leading space are refused above.
  auto system = parse_arguments({"--exclude-pids", "+42", "--target", "system"});
  ASSERT_TRUE(system);
  const auto& capture = std::get<CaptureCommand>(*system);
  EXPECT_EQ(capture.excluded_pid, 42u);
  EXPECT_TRUE(std::holds_alternative<SystemTarget>(capture.target));

  // A value is whatever follows its flag, even when it looks like a flag.
  auto process = parse_arguments({"--expected-exe", "--target", "--target", "pid:0007", "--expected-start",
                                  "18446744073709551615", "--exclude-pids", "4294967295"});
  ASSERT_TRUE(process) << process.error().user_text;
  const auto& command = std::get<CaptureCommand>(*process);
  // 4294967295 is 2^32 - 1, the largest excluded PID; one more is refused in the table above.
  EXPECT_EQ(command.excluded_pid, 4294967295u);
  // The first `--target` is consumed as the value of `--expected-exe`, so the second is not a
  // duplicate flag. Leading zeros do not matter: `pid:0007` gives 7. The start time is 2^64 - 1,
  // which must survive without rounding.
  EXPECT_EQ(std::get<ProcessTarget>(command.target), (ProcessTarget{7, "--target", 18446744073709551615ull}));

  // PulseAudio's first sink input has index 0.
  for (const auto& [text, index] : {std::pair{"stream:0", 0u}, std::pair{"stream:4294967294", 4294967294u}}) {
    // No start time is passed, since a stream target refuses one.
    auto stream = parse_arguments({"--target", text, "--exclude-pids", "5", "--expected-exe", "/app/bin/zoom"});
    ASSERT_TRUE(stream) << stream.error().user_text;
    EXPECT_EQ(std::get<StreamTarget>(std::get<CaptureCommand>(*stream).target), (StreamTarget{index, "/app/bin/zoom"}));
  }
}

}  // namespace
}  // namespace kelvra::audio_host
