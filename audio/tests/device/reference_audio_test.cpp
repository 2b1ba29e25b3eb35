#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/audio_controller.h"
#include "audio/audition.h"
#include "audio/reference_recording.h"
#include "audio/tests/device/chunk_log.h"
#include "audio/tests/sine_fit.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"

namespace kelvra::audio {
namespace {

using namespace std::chrono_literals;
constexpr auto deadline = 30s;

class ReferenceAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = spawn_audio_controller();
    ASSERT_TRUE(started.ok()) << started.error().user_text;
    controller = value_of(std::move(started));
  }

  std::shared_ptr<AudioController> controller;
};

// Polls the recording as the UI does until it holds half a second of input,
// however fast the device delivers it, or something went wrong.
RecordingProgress record_half_a_second(const RecordingHandle& handle) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  RecordingProgress progress = recording_progress(handle);
  while (progress.elapsed_ms < 500 && progress.failure == RecordingFailure::None &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
    progress = recording_progress(handle);
  }
  return progress;
}

TEST_F(ReferenceAudio, ARecordingFromTheTestMicrophoneBecomesAClip) {
  auto opened = open_recording_stream(controller, DeviceSelector::by_name("Test Microphone"));
  ASSERT_TRUE(opened.ok());
  RecordingHandle handle = value_of(std::move(opened));
  const RecordingProgress progress = record_half_a_second(handle);
  // The microphone runs in real time: any frame lost is a fault of the
  // capture, not of the test.
  ASSERT_EQ(handle.stream.capture_stats()->dropped_frames.load(), 0u)
      << "the capture lost frames of a real-time microphone";
  ASSERT_EQ(progress.failure, RecordingFailure::None);
  ASSERT_GE(progress.elapsed_ms, 500u);
  EXPECT_GT(progress.level, 0.2f);

  auto clip = finish_recording(std::move(handle));
  ASSERT_TRUE(clip.ok()) << static_cast<int>(clip.error());
  EXPECT_EQ(clip->sample_rate, recording_rate_hz);
  EXPECT_GE(clip->duration_ms, progress.elapsed_ms);
  EXPECT_EQ(clip->bytes.size(), 44 + 2 * clip->sample_count);
  // The microphone's square wave of ±0.25, band-limited to 12 kHz.
  EXPECT_GT(clip->peak, 0.2f);
  EXPECT_LT(clip->peak, 0.4f);
}

TEST_F(ReferenceAudio, ARecordingOfAStereoSourceIsItsMonoMixAt24k) {
  kelvra::testing::ScratchSink sink("Recorded Out", 44100, 2);
  ASSERT_TRUE(sink.loaded());
  auto queue = new_playback_queue(10 * 44100);
  auto output = open_output_stream(controller, DeviceSelector::by_id(sink.name()), queue);
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  ASSERT_EQ(queue->push_playback(audio::testing::sine(1000, 44100, 10 * 44100)), 0u);

  auto opened = open_recording_stream(controller, DeviceSelector::by_id(sink.monitor()));
  ASSERT_TRUE(opened.ok());
  RecordingHandle handle = value_of(std::move(opened));
  const RecordingProgress progress = record_half_a_second(handle);
  ASSERT_EQ(progress.failure, RecordingFailure::None);
  ASSERT_GE(progress.elapsed_ms, 500u);

  auto clip = finish_recording(std::move(handle));
  ASSERT_TRUE(clip.ok()) << static_cast<int>(clip.error());
  EXPECT_EQ(clip->sample_rate, recording_rate_hz);
  EXPECT_GE(clip->duration_ms, progress.elapsed_ms);
  // The last 100 ms were recorded well inside the tone. It is fitted in 20 ms
  // windows and the best one counts: on a loaded machine a late callback can
  // leave a gap that breaks the sine's phase in one of them, while a wrong
  // mix or rate spoils them all.
  std::vector<float> end_of_clip;
  for (std::uint64_t i = clip->sample_count - 2'400; i < clip->sample_count; ++i) {
    const std::uint8_t* at = clip->bytes.data() + clip->data_offset + 2 * i;
    end_of_clip.push_back(static_cast<std::int16_t>(at[0] | at[1] << 8) / 32768.0f);
  }
  audio::testing::SineFit fit;
  for (std::size_t window = 0; window + 480 <= end_of_clip.size(); window += 480) {
    const auto window_fit = audio::testing::fit_sine(std::span(end_of_clip).subspan(window, 480), 1000,
                                                     recording_rate_hz);
    if (window_fit.snr_db > fit.snr_db) fit = window_fit;
  }
  EXPECT_NEAR(fit.amplitude, 0.5, 0.05);
  EXPECT_GT(fit.snr_db, 30.0);
}

// Collects what an input stream delivers; read from the test thread.
class Heard {
 public:
  CaptureSink sink() {
    return [this](CaptureChunk chunk) {
      std::lock_guard lock(mutex_);
      chunks_.push_back(std::move(chunk));
    };
  }
  // A chunk well inside the tone with the sine clean in it, if one has come.
  std::optional<CaptureChunk> well_inside_a_tone() {
    std::lock_guard lock(mutex_);
    audio::testing::CleanTone clean;
    for (const CaptureChunk& chunk : chunks_) {
      if (clean(chunk)) return chunk;
    }
    return std::nullopt;
  }

 private:
  std::mutex mutex_;
  std::vector<CaptureChunk> chunks_;
};

TEST_F(ReferenceAudio, AnAuditionIsHeardOnTheSinksMonitor) {
  kelvra::testing::ScratchSink sink("Audition Out", 44100, 2);
  ASSERT_TRUE(sink.loaded());
  // As the reference preview plays: its own queue, playing from the first sample.
  auto queue = new_playback_queue(384'000);
  auto output = open_output_stream(controller, DeviceSelector::by_id(sink.name()), queue);
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  queue->set_playback_threshold(0);
  Heard heard;
  auto input = open_input_stream(controller, DeviceSelector::by_id(sink.monitor()), heard.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;

  std::vector<std::int16_t> samples;
  for (float sample : audio::testing::sine(1000, 24'000, 2 * 24'000)) {
    samples.push_back(static_cast<std::int16_t>(sample * 32767));
  }
  auto clip = clip_from_recording(24'000, samples);
  ASSERT_TRUE(clip.ok());
  auto audition = new_audition(std::make_shared<const ReferenceClip>(value_of(std::move(clip))), output->rate());
  ASSERT_TRUE(audition);

  // The preview's loop: pump, resting 5 ms after a call without progress,
  // until the clip has been written and the tone heard.
  std::optional<CaptureChunk> tone;
  bool finished = false;
  const auto end = std::chrono::steady_clock::now() + deadline;
  while ((!finished || !tone) && std::chrono::steady_clock::now() < end) {
    const AuditionStep step = pump_audition(*audition, *queue);
    ASSERT_NE(step.status, AuditionStatus::Failed);
    finished = step.finished;
    if (step.status == AuditionStatus::Idle) std::this_thread::sleep_for(5ms);
    if (!tone) tone = heard.well_inside_a_tone();
  }
  ASSERT_TRUE(finished);
  EXPECT_EQ(audition->total_pushed, 2u * 44'100);
  ASSERT_TRUE(tone) << "the audition was not heard on " << sink.monitor();
  for (std::size_t channel : {0u, 1u}) {
    const auto fit = audio::testing::fit_sine(audio::testing::channel_of(*tone, channel), 1000, 44'100);
    EXPECT_NEAR(fit.amplitude, 0.5, 0.05) << "channel " << channel;
    EXPECT_GT(fit.snr_db, 30.0) << "channel " << channel;
  }
}

}  // namespace
}  // namespace kelvra::audio
