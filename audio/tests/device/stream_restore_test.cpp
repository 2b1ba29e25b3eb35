// The sound server remembers a stream's volume under its restore key and
// gives it back to the next stream with that key. Each of the program's
// streams has its own: a user who turns their headphones down, or the
// meeting capture, finds the meeting's feed and their own microphone where
// they were after a restart, on PulseAudio (module-stream-restore) and on
// PipeWire (WirePlumber) alike.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_controller.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"

namespace kelvra::audio {
namespace {

using kelvra::testing::PrivatePulseDaemon;

struct StreamOnServer {
  std::uint32_t index = 0;
  double volume_percent = 0;  // of the first channel
};

// The daemon's sink input or source output named `media_name`; none while
// there is none.
std::optional<StreamOnServer> find_stream(const PrivatePulseDaemon& daemon, const char* kind,
                                          const std::string& media_name) {
  const auto listed = daemon.pactl({"--format=json", "list", kind});
  const auto streams = nlohmann::json::parse(listed.out, nullptr, false);
  if (!streams.is_array()) return std::nullopt;
  for (const auto& stream : streams) {
    const auto& properties = stream.value("properties", nlohmann::json::object());
    if (properties.value("media.name", "") != media_name) continue;
    const auto& volume = stream.value("volume", nlohmann::json::object());
    if (!volume.is_object() || volume.empty()) return std::nullopt;
    const auto& channel = volume.begin().value();
    return StreamOnServer{stream.value("index", 0u), 100.0 * channel.value("value", 0) / 65536.0};
  }
  return std::nullopt;
}

struct Row {
  StreamJob job;
  const char* kind;  // pactl's list
  std::string device;
};

// One program run: its four meeting streams on the daemon's cables.
class MeetingStreams {
 public:
  explicit MeetingStreams(const std::vector<Row>& rows) {
    auto controller = spawn_audio_controller();
    if (!controller.ok()) {
      failure_ = error_of(controller).user_text;
      return;
    }
    for (const Row& row : rows) {
      const bool output = std::string_view(row.kind) == "sink-inputs";
      auto opened = output ? open_output_stream(*controller, DeviceSelector::by_id(row.device),
                                                new_playback_queue(48000), row.job)
                           : open_input_stream(*controller, DeviceSelector::by_id(row.device),
                                               [](CaptureChunk) {}, row.job);
      if (!opened.ok()) {
        failure_ = std::string(stream_name(row.job)) + ": " + error_of(opened).user_text;
        return;
      }
      streams_.push_back(value_of(std::move(opened)));
    }
  }
  const std::string& failure() const { return failure_; }

 private:
  std::vector<StreamHandle> streams_;
  std::string failure_;
};

TEST(StreamRestore, EachStreamComesBackAtItsOwnVolumeAfterARestart) {
  PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  // A stock PulseAudio loads it; the private one starts bare. WirePlumber
  // restores streams by itself.
  if (!kelvra::testing::on_pipewire()) {
    ASSERT_EQ(daemon.pactl({"load-module", "module-stream-restore"}).exit_code, 0) << daemon.log();
  }
  kelvra::testing::ScopedPulseServer server(daemon.server());
  // The lowered stream last in each pair: the server takes the streams up in
  // the order they came, so by the time it has restored the lowered one it
  // has restored the other.
  const std::vector<Row> rows = {
      {StreamJob::MeetingFeed, "sink-inputs", "kelvra_speak_cable"},
      {StreamJob::Headphones, "sink-inputs", "kelvra_listen_cable"},
      {StreamJob::Microphone, "source-outputs", "kelvra_test_mic"},
      {StreamJob::MeetingAudio, "source-outputs", "kelvra_listen_cable_output"},
  };
  const std::string headphones(stream_name(StreamJob::Headphones));
  const std::string meeting_audio(stream_name(StreamJob::MeetingAudio));
  auto near = [](std::optional<StreamOnServer> stream, double percent) {
    return stream && stream->volume_percent > percent - 2 && stream->volume_percent < percent + 2;
  };

  {
    MeetingStreams first_run(rows);
    ASSERT_EQ(first_run.failure(), "");
    std::optional<StreamOnServer> lowered_output, lowered_input;
    ASSERT_TRUE(kelvra::testing::wait_until([&] {
      lowered_output = find_stream(daemon, "sink-inputs", headphones);
      lowered_input = find_stream(daemon, "source-outputs", meeting_audio);
      return lowered_output && lowered_input;
    }));
    ASSERT_EQ(daemon.pactl({"set-sink-input-volume", std::to_string(lowered_output->index), "40%"}).exit_code, 0);
    ASSERT_EQ(daemon.pactl({"set-source-output-volume", std::to_string(lowered_input->index), "30%"}).exit_code, 0);
    ASSERT_TRUE(kelvra::testing::wait_until([&] {
      return near(find_stream(daemon, "sink-inputs", headphones), 40) &&
             near(find_stream(daemon, "source-outputs", meeting_audio), 30);
    }));
  }

  // The server keeps a change a moment after it saw it: a run that came
  // too soon gets everything at full volume and is tried again.
  bool restored = false;
  for (int run = 0; run < 5 && !restored; ++run) {
    MeetingStreams next_run(rows);
    ASSERT_EQ(next_run.failure(), "");
    restored = kelvra::testing::wait_until(
        [&] {
          return near(find_stream(daemon, "sink-inputs", headphones), 40) &&
                 near(find_stream(daemon, "source-outputs", meeting_audio), 30);
        },
        std::chrono::seconds(3));
    if (!restored) continue;
    for (const StreamJob job : {StreamJob::MeetingFeed, StreamJob::Microphone}) {
      const std::string name(stream_name(job));
      const char* kind = job == StreamJob::MeetingFeed ? "sink-inputs" : "source-outputs";
      const auto stream = find_stream(daemon, kind, name);
      ASSERT_TRUE(stream) << name;
      EXPECT_TRUE(near(stream, 100)) << name << " came back at " << stream->volume_percent << " %";
    }
  }
  EXPECT_TRUE(restored) << "the lowered streams did not come back lowered\n" << daemon.log();
}

}  // namespace
}  // namespace kelvra::audio
