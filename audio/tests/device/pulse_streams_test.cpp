#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "audio/audio_controller.h"
#include "audio/tests/sine_fit.h"
#include "testing/pulse/private_pulse.h"

namespace kelvra::audio {
namespace {

using namespace std::chrono_literals;
constexpr auto deadline = 30s;

// Keeps the chunks that arrive until a test has what it waits for.
class ChunkLog {
 public:
  CaptureSink sink() {
    return [this](CaptureChunk chunk) {
      std::lock_guard lock(mutex_);
      chunks_.push_back(std::move(chunk));
      arrived_.notify_all();
    };
  }
  // Waits for a chunk that `accept` likes and returns it.
  template <class Accept>
  std::optional<CaptureChunk> wait_for(Accept accept) {
    std::unique_lock lock(mutex_);
    std::optional<CaptureChunk> found;
    arrived_.wait_for(lock, deadline, [&] {
      for (; checked_ < chunks_.size(); ++checked_) {
        if (accept(chunks_[checked_])) {
          found = chunks_[checked_];
          return true;
        }
      }
      return false;
    });
    return found;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<CaptureChunk> chunks_;
  std::size_t checked_ = 0;
};

std::vector<float> channel_of(const CaptureChunk& chunk, std::size_t channel) {
  std::vector<float> samples;
  for (std::size_t i = channel; i < chunk.samples.size(); i += chunk.channels) samples.push_back(chunk.samples[i]);
  return samples;
}

float peak(const CaptureChunk& chunk) {
  float largest = 0;
  for (float sample : chunk.samples) largest = std::max(largest, std::abs(sample));
  return largest;
}

template <class Condition>
bool eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

class PulseStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = spawn_audio_controller();
    ASSERT_TRUE(started.ok()) << started.error().user_text;
    controller = std::move(started).value();
  }

  std::string error_of_open(DeviceSelector selector) {
    auto opened = open_output_stream(controller, std::move(selector), new_playback_queue(4800));
    return opened.ok() ? "(opened)" : opened.error().user_text;
  }

  std::shared_ptr<AudioController> controller;
};

TEST_F(PulseStreams, ListsTheCablesOfTheDaemon) {
  auto outputs = list_devices(controller, StreamDirection::Output);
  ASSERT_TRUE(outputs.ok()) << outputs.error().user_text;
  auto speak = std::find_if(outputs->begin(), outputs->end(),
                            [](const AudioDevice& device) { return device.id == "kelvra_speak_cable"; });
  ASSERT_NE(speak, outputs->end());
  EXPECT_EQ(speak->label, "CABLE Input (VB-Audio Virtual Cable)");
  EXPECT_EQ(speak->channels, 2);
  EXPECT_EQ(speak->direction, StreamDirection::Output);

  auto inputs = list_devices(controller, StreamDirection::Input);
  ASSERT_TRUE(inputs.ok()) << inputs.error().user_text;
  EXPECT_TRUE(std::any_of(inputs->begin(), inputs->end(), [](const AudioDevice& device) {
    return device.id == "kelvra_listen_cable_output" && device.label == "Hi-Fi Cable Output (VB-Audio Hi-Fi Cable)";
  }));
}

TEST_F(PulseStreams, ASinePlayedIntoASinkComesBackFromItsMonitor) {
  kelvra::testing::ScratchSink sink("Scratch Out", 44100, 2);
  ASSERT_TRUE(sink.loaded());
  auto queue = new_playback_queue(4 * 44100);
  auto output = open_output_stream(controller, DeviceSelector::by_id(sink.name()), queue);
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  EXPECT_EQ(output->rate(), 44100u);
  EXPECT_EQ(output->channels(), 2);
  EXPECT_EQ(queue->push_playback(audio::testing::sine(1000, 44100, 3 * 44100)), 0u);

  ChunkLog chunks;
  auto input = open_input_stream(controller, DeviceSelector::by_id(sink.monitor()), chunks.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_EQ(input->rate(), 44100u);
  EXPECT_EQ(input->channels(), 2);

  // Well inside the tone (the third loud chunk in a row) both channels carry the sine.
  int loud_in_a_row = 0;
  auto loud = chunks.wait_for([&](const CaptureChunk& chunk) {
    loud_in_a_row = peak(chunk) > 0.4f ? loud_in_a_row + 1 : 0;
    return loud_in_a_row == 3;
  });
  ASSERT_TRUE(loud) << "no audio came back from " << sink.monitor();
  EXPECT_EQ(loud->sample_rate, 44100u);
  EXPECT_EQ(loud->channels, 2);
  EXPECT_EQ(loud->samples.size(), 2u * 882);
  for (std::size_t channel : {0u, 1u}) {
    auto fit = audio::testing::fit_sine(channel_of(*loud, channel), 1000, 44100);
    EXPECT_NEAR(fit.amplitude, 0.5, 0.05) << "channel " << channel;
    EXPECT_GT(fit.snr_db, 30.0) << "channel " << channel;
  }
  EXPECT_GT(output->status()->played_frames.load(), 0u);
  EXPECT_FALSE(stream_has_stopped(*output));
  EXPECT_FALSE(stream_has_stopped(*input));
  auto latency = stream_output_latency(*output);
  EXPECT_TRUE(latency.ok()) << latency.error().user_text;
}

TEST_F(PulseStreams, TheTestMicrophoneDeliversItsSquareWave) {
  ChunkLog chunks;
  auto input = open_input_stream(controller, DeviceSelector::by_name("Test Microphone"), chunks.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_EQ(input->device().id, "kelvra_test_mic");
  auto chunk = chunks.wait_for([](const CaptureChunk& chunk) { return peak(chunk) > 0.2f; });
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->sample_rate, 48000u);
  EXPECT_EQ(chunk->channels, 1);
  EXPECT_EQ(chunk->samples.size(), 960u);
  // ±8192 of 16 bits, in runs of 24 samples.
  for (float sample : chunk->samples) EXPECT_NEAR(std::abs(sample), 0.25f, 0.01f);
  int flips = 0;
  for (std::size_t i = 1; i < chunk->samples.size(); ++i) flips += (chunk->samples[i] > 0) != (chunk->samples[i - 1] > 0);
  EXPECT_NEAR(flips, 40, 1);  // 20 ms of a 1 kHz square wave
}

TEST_F(PulseStreams, UnloadingTheSinkStopsItsStreams) {
  kelvra::testing::ScratchSink sink("Vanishing", 48000, 2);
  ASSERT_TRUE(sink.loaded());
  auto output = open_output_stream(controller, DeviceSelector::by_id(sink.name()), new_playback_queue(48000));
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  auto input = open_input_stream(controller, DeviceSelector::by_id(sink.monitor()), [](CaptureChunk) {});
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_FALSE(stream_has_stopped(*output));

  ASSERT_TRUE(sink.unload());
  EXPECT_TRUE(eventually([&] { return stream_has_stopped(*output); }));
  EXPECT_TRUE(eventually([&] { return stream_has_stopped(*input); }));
  EXPECT_EQ(error_of_open(DeviceSelector::by_id(sink.name())), "selected device unavailable: Id(\"" + sink.name() + "\")");
}

}  // namespace
}  // namespace kelvra::audio
