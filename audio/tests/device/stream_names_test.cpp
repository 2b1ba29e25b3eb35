#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "audio/audio_controller.h"
#include "testing/pulse/private_pulse.h"
#include "testing/wait_until.h"

namespace kelvra::audio {
namespace {

// The properties of the daemon's sink input named `media_name`; null while
// there is none.
nlohmann::json sink_input_properties(const std::string& media_name) {
  const auto listed = kelvra::testing::pactl({"--format=json", "list", "sink-inputs"});
  const auto inputs = nlohmann::json::parse(listed.out, nullptr, false);
  if (!inputs.is_array()) return nullptr;
  for (const auto& input : inputs) {
    const auto& properties = input.value("properties", nlohmann::json::object());
    if (properties.value("media.name", "") == media_name) return properties;
  }
  return nullptr;
}

// A mixer lists the two outputs of a meeting apart, both as the program's
// and each with a restore key of its own, and neither with a role that
// would make the server cork other audio or put an echo canceller in front
// of the virtual microphone.
TEST(StreamNames, EachOutputIsNamedByItsJob) {
  kelvra::testing::ScratchSink sink("Stream Names", 48000, 2);
  ASSERT_TRUE(sink.loaded());
  auto controller = spawn_audio_controller();
  ASSERT_TRUE(controller.ok()) << controller.error().user_text;
  auto feed = open_output_stream(*controller, DeviceSelector::by_id(sink.name()), new_playback_queue(48000),
                                 StreamJob::MeetingFeed);
  ASSERT_TRUE(feed.ok()) << feed.error().user_text;
  auto headphones = open_monitored_output_stream(*controller, DeviceSelector::by_id(sink.name()),
                                                 new_playback_queue(48000),
                                                 new_monitor(std::make_shared<GenerationCounter>(1), true, 50),
                                                 StreamJob::Headphones);
  ASSERT_TRUE(headphones.ok()) << headphones.error().user_text;

  for (const StreamJob job : {StreamJob::MeetingFeed, StreamJob::Headphones}) {
    const std::string name(stream_name(job));
    nlohmann::json properties;
    ASSERT_TRUE(kelvra::testing::wait_until([&] {
      properties = sink_input_properties(name);
      return !properties.is_null();
    })) << name;
    EXPECT_EQ(properties.value("application.name", ""), "Kelvra") << name;
    // The server keeps the stream's volume under its own key.
    EXPECT_EQ(properties.value("application.id", ""), stream_restore_key(job, sink.name())) << name;
    EXPECT_FALSE(properties.contains("media.role")) << name;
  }
  EXPECT_NE(stream_name(StreamJob::MeetingFeed), stream_name(StreamJob::Headphones));
}

}  // namespace
}  // namespace kelvra::audio
