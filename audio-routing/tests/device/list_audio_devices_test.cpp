/*
 * Checks the device listing twice: through list_audio_endpoints inside the test process, and
 * through the text the program prints for --list-audio-devices. Both must put inputs before
 * outputs and have the test microphone among the inputs. The printed form is compared as whole
 * lines, which pins the quoting of ids and labels as well as the field order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "audio-routing/audio_controller_registry.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

// A newline at the end of the text adds no empty last entry, because getline then finds nothing
// more to read. The prefix check on every printed line relies on that.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(ListAudioEndpoints, InputsComeBeforeOutputs) {
  auto endpoints = list_audio_endpoints();
  ASSERT_TRUE(endpoints.ok()) << endpoints.error().user_text;
  auto first_output = std::find_if(endpoints->begin(), endpoints->end(), [](const audio::AudioDevice& device) {
    return device.direction == audio::StreamDirection::Output;
  });
  // Rules out both empty halves: begin would mean that no input leads the list, and end that there
  // is no output at all, in which case the all_of below would hold trivially.
  ASSERT_NE(first_output, endpoints->begin());
  ASSERT_NE(first_output, endpoints->end());
  EXPECT_TRUE(std::all_of(first_output, endpoints->end(), [](const audio::AudioDevice& device) {
    return device.direction == audio::StreamDirection::Output;
  }));
  EXPECT_TRUE(std::any_of(endpoints->begin(), first_output,
                          [](const audio::AudioDevice& device) { return device.id == "kelvra_test_mic"; }));
  // One controller serves the whole process.
  EXPECT_EQ(value_of(shared_audio_controller()), value_of(shared_audio_controller()));
}

TEST(ListAudioDevicesMode, PrintsEveryDeviceWithQuotedIdAndLabel) {
  // Lives until the end of the test, so the sink is still loaded while the separate program lists
  // the devices.
  kelvra::testing::ScratchSink sink("Say \"hi\" 耳机", 44100, 2);
  ASSERT_TRUE(sink.loaded());
  // Any position of the flag selects the mode; other flags do not matter.
  auto listed = kelvra::testing::run_program({KELVRA_PROGRAM, "--hifi-setup", "--list-audio-devices"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  const std::vector<std::string> lines = lines_of(listed.out);
  // PipeWire keeps the module argument's escapes in the description, and
  // the backslashes are quoted too.
  const std::string label = kelvra::testing::on_pipewire() ? R"(Say \\\"hi\\\" 耳机)" : R"(Say \"hi\" 耳机)";
  const std::string expected = "KELVRA_DEVICE direction=Output id=\"" + sink.name() + "\" label=\"" + label +
                               "\" rate=44100 channels=2";
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << listed.out;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "KELVRA_DEVICE direction=Input id=\"kelvra_test_mic\" label=\"Test Microphone\" rate=48000 "
                      "channels=1"),
            lines.end())
      << listed.out;

  bool seen_output = false;
  for (const std::string& line : lines) {
    // rfind with position 0 matches only at the start of the line, so this is a prefix test. It
    // also means the program may print nothing but device lines to its standard output.
    ASSERT_EQ(line.rfind("KELVRA_DEVICE direction=", 0), 0u) << line;
    const bool output = line.rfind("KELVRA_DEVICE direction=Output ", 0) == 0;
    EXPECT_FALSE(seen_output && !output) << "an input listed after an output: " << line;
    seen_output = seen_output || output;
  }
}

}  // namespace
}  // namespace kelvra::audio_routing
