#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/audio_controller.h"
#include "audio/tests/device/chunk_log.h"
#include "audio/tests/sine_fit.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"

namespace kelvra::audio {
namespace {

using testing::ChunkLog;
using testing::channel_of;
using testing::eventually;
using testing::peak;

class PulseStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = spawn_audio_controller();
    ASSERT_TRUE(started.ok()) << started.error().user_text;
    controller = value_of(std::move(started));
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

  auto loud = chunks.wait_for(testing::CleanTone());
  ASSERT_TRUE(loud) << "no clean sine came back from " << sink.monitor();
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

// The daemon's word on the one stream playing into `sink`: whether it is
// corked; nothing while there is no such stream.
std::optional<bool> corked_input_of(const std::string& sink) {
  auto sinks = kelvra::testing::pactl({"-f", "json", "list", "sinks"});
  auto inputs = kelvra::testing::pactl({"-f", "json", "list", "sink-inputs"});
  if (sinks.exit_code != 0 || inputs.exit_code != 0) return std::nullopt;
  std::optional<std::int64_t> index;
  for (const auto& entry : nlohmann::json::parse(sinks.out)) {
    if (entry.value("name", "") == sink) index = entry.at("index").get<std::int64_t>();
  }
  if (!index) return std::nullopt;
  for (const auto& entry : nlohmann::json::parse(inputs.out)) {
    if (entry.value("sink", std::int64_t{-1}) == *index) return entry.at("corked").get<bool>();
  }
  return std::nullopt;
}

// Each request of an output's server is a third of its 48 ms, 768 frames at
// 48 kHz, not the library's quarter: half the wake-ups of the 8 ms requests
// a 32 ms output made. A late callback only makes a request larger.
TEST_F(PulseStreams, AnOutputIsAskedForAThirdOfItsLatencyAtATime) {
  kelvra::testing::ScratchSink sink("Request Out", 48000, 2);
  ASSERT_TRUE(sink.loaded());
  auto queue = new_playback_queue(4 * 48000);
  auto output = open_output_stream(controller, DeviceSelector::by_id(sink.name()), queue);
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  ASSERT_EQ(queue->push_playback(audio::testing::sine(1000, 48000, 3 * 48000)), 0u);
  const auto& status = *output->status();
  ASSERT_TRUE(eventually([&] { return status.played_frames.load() >= 48000; }));
  const std::uint64_t callbacks = status.callback_count.load();
  ASSERT_GT(callbacks, 0u);
  EXPECT_GE(status.requested_frames.load() / callbacks, 700u) << callbacks << " callbacks";
}

// An output with nothing to play is corked at the server, so the library
// stops waking for it, but stays the same open stream: the sink it plays
// into (a virtual microphone to whoever records its monitor) keeps running,
// and audio queued later is heard.
TEST_F(PulseStreams, AnIdleOutputIsCorkedAndAudioQueuedLaterIsHeard) {
  kelvra::testing::ScratchSink sink("Idle Out", 48000, 2);
  ASSERT_TRUE(sink.loaded());
  auto queue = new_playback_queue(4 * 48000);
  auto output = open_output_stream(controller, DeviceSelector::by_id(sink.name()), queue);
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  ChunkLog chunks;  // the meeting app, recording the sink's monitor all along
  auto input = open_input_stream(controller, DeviceSelector::by_id(sink.monitor()), chunks.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  auto state = [&] { return output->status()->state.load(); };

  ASSERT_TRUE(eventually([&] { return state() == StreamState::Paused; }));
  EXPECT_TRUE(eventually([&] { return corked_input_of(sink.name()) == true; }));
  EXPECT_FALSE(stream_has_stopped(*output));
  const std::uint64_t calls = output->status()->callback_count.load();
  const std::size_t recorded = chunks.chunks().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(output->status()->callback_count.load(), calls) << "a corked stream was still asked for audio";
  EXPECT_GT(chunks.chunks().size(), recorded) << "the sink's monitor stopped with the stream";
  auto inputs = list_devices(controller, StreamDirection::Input);
  ASSERT_TRUE(inputs.ok()) << inputs.error().user_text;
  EXPECT_TRUE(std::any_of(inputs->begin(), inputs->end(),
                          [&](const AudioDevice& device) { return device.id == sink.monitor(); }))
      << sink.monitor() << " is no longer listed";
  EXPECT_EQ(state(), StreamState::Paused);

  EXPECT_EQ(queue->push_playback(audio::testing::sine(1000, 48000, 3 * 48000)), 0u);
  auto loud = chunks.wait_for(testing::CleanTone());
  ASSERT_TRUE(loud) << "queued audio never came back clean from " << sink.monitor();
  auto fit = audio::testing::fit_sine(channel_of(*loud, 0), 1000, 48000);
  EXPECT_NEAR(fit.amplitude, 0.5, 0.05);
  EXPECT_GT(fit.snr_db, 30.0);
  EXPECT_EQ(state(), StreamState::Started);
  EXPECT_EQ(corked_input_of(sink.name()), false);
  // The resume flushed the stream: its latency comes from the server anew.
  auto latency = stream_output_latency(*output);
  ASSERT_TRUE(latency.ok()) << latency.error().user_text;
  EXPECT_LT(*latency, 48000u);
  EXPECT_FALSE(stream_has_stopped(*output));
  EXPECT_FALSE(stream_has_stopped(*input));
}

// Speech that comes to a running output after a short silence (longer than
// twice its latency, shorter than the idle pause) replaces the silence the
// server holds instead of waiting behind it; it still comes back whole and
// clean, and so does what follows it.
TEST_F(PulseStreams, AToneAfterAShortSilenceComesBackClean) {
  kelvra::testing::ScratchSink sink("Silence Out", 48000, 2);
  ASSERT_TRUE(sink.loaded());
  auto queue = new_playback_queue(4 * 48000);
  auto output = open_output_stream(controller, DeviceSelector::by_id(sink.name()), queue);
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  ChunkLog chunks;
  auto input = open_input_stream(controller, DeviceSelector::by_id(sink.monitor()), chunks.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(queue->push_playback(audio::testing::sine(1000, 48000, 48000 / 2)), 0u);
    auto loud = chunks.wait_for(testing::CleanTone());
    ASSERT_TRUE(loud) << "no clean sine came back";
    auto fit = audio::testing::fit_sine(channel_of(*loud, 0), 1000, 48000);
    EXPECT_NEAR(fit.amplitude, 0.5, 0.05);
    EXPECT_GT(fit.snr_db, 30.0);
    ASSERT_TRUE(chunks.wait_for([](const CaptureChunk& chunk) { return peak(chunk) < 0.01f; }));
    // Past twice the output's latency, before its idle pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(130));
  }
  EXPECT_FALSE(stream_has_stopped(*output));
}

// The microphone is paced by the daemon's clock: a second of its audio takes
// at least about a second to arrive (a faster machine cannot make it faster,
// a slower one only makes it later).
TEST_F(PulseStreams, TheTestMicrophoneDeliversItsSquareWaveInRealTime) {
  ChunkLog chunks;
  auto input = open_input_stream(controller, DeviceSelector::by_name("Test Microphone"), chunks.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_EQ(input->device().id, "kelvra_test_mic");
  auto chunk = chunks.wait_for([](const CaptureChunk& chunk) { return peak(chunk) > 0.2f; });
  ASSERT_TRUE(chunk);
  const auto first_arrived = std::chrono::steady_clock::now();
  EXPECT_EQ(chunk->sample_rate, 48000u);
  EXPECT_EQ(chunk->channels, 1);
  ASSERT_EQ(chunk->samples.size(), 960u);
  // +-8192 of 16 bits, in runs of 24 samples.
  for (float sample : chunk->samples) EXPECT_NEAR(std::abs(sample), 0.25f, 0.01f);
  int flips = 0;
  for (std::size_t i = 1; i < chunk->samples.size(); ++i) {
    flips += (chunk->samples[i] > 0) != (chunk->samples[i - 1] > 0);
  }
  EXPECT_NEAR(flips, 40, 1);  // 20 ms of a 1 kHz square wave

  std::size_t samples = 0;
  while (samples < 48000) {
    auto next = chunks.wait_for([](const CaptureChunk&) { return true; });
    ASSERT_TRUE(next) << "the microphone stopped after " << samples << " samples";
    samples += next->samples.size();
  }
  EXPECT_GE(std::chrono::steady_clock::now() - first_arrived, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace kelvra::audio
