// One direction from a microphone to a speaker on the private PulseAudio,
// through the OpenAI provider and its fake service over a real WebSocket:
// the test microphone's square wave is captured and reaches the service
// through the drive loop; the service's translated tone goes through the
// playback forwarder, worker and queue to a null sink and is read back from
// its monitor; captions arrive, and the usage record once the service
// confirmed the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "audio/audio_controller.h"
#include "audio/playback_forwarder.h"
#include "audio/playback_worker.h"
#include "audio/tests/sine_fit.h"
#include "audio/tests/tone_monitor.h"
#include "base/runtime.h"
#include "engine/capture_sender.h"
#include "engine/drive_loop.h"
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "base/environment.h"
#include "providers/openai/openai_provider.h"
#include "testing/fake_openai_server.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"

namespace kelvra::engine {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::FakeOpenAiServer;
using providers::ProviderKind;

constexpr auto deadline = 30s;
constexpr double translated_tone_hz = 440.0;

bool carries_the_square_wave(const ByteBuffer& pcm) {
  std::size_t loud = 0;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(pcm[i] | pcm[i + 1] << 8);
    if (std::abs(sample) > 4'000) ++loud;
  }
  return loud > pcm.size() / 4;
}

// Whether one of the service's messages so far appends captured sound.
bool service_heard_the_microphone(const std::vector<std::string>& messages) {
  for (const std::string& text : messages) {
    auto message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded() || message.value("type", "") != "session.input_audio_buffer.append") continue;
    auto pcm = base64_decode(message.value("audio", ""));
    if (pcm && pcm->size() == 9'600 && carries_the_square_wave(*pcm)) return true;
  }
  return false;
}

boost::asio::awaitable<std::optional<DriveResult>> drive(DriveInputs inputs, UsageInit usage) {
  co_return co_await drive_meeting_direction(std::move(inputs), std::move(usage), DriveContext{});
}

TEST(DriveEndToEnd, MicrophoneToProviderToSpeaker) {
  auto controller = audio::spawn_audio_controller();
  ASSERT_TRUE(controller.ok()) << controller.error().user_text;
  kelvra::testing::ScratchSink speaker("Translated Speaker", 48'000, 2);
  ASSERT_TRUE(speaker.loaded());

  const ProviderKind kind = ProviderKind::OpenAiTranslate;
  FakeOpenAiServer service;
  const FakeEnvironment no_proxy;
  auto provider = providers::new_openai_provider(
      "sk-e2e", service.url("/v1/realtime/translations?model=gpt-realtime-translate"),
      providers::ConnectionSettings{{}, &no_proxy, &Timings::defaults(), providers::system_idle_timer()});
  Runtime runtime("kelvra-session");

  // The translated side: forwarder, worker and queue into the speaker.
  auto queue = audio::new_playback_queue(5 * 48'000);
  auto generation = std::make_shared<audio::GenerationCounter>(2);
  auto worker = make_channel<audio::PlaybackWorkerMessage>(audio::playback_worker_capacity);
  auto worker_task = runtime.spawn(audio::run_playback_worker(std::move(worker.receiver), queue, generation));
  Sender<audio::TranslatedAudio> playback =
      audio::spawn_playback_worker(runtime.executor(), std::move(worker.sender), generation, 2);
  auto output = audio::open_output_stream(*controller, audio::DeviceSelector::by_id(speaker.name()), queue);
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  audio::testing::ToneMonitor monitor;
  auto readback = audio::open_input_stream(*controller, audio::DeviceSelector::by_id(speaker.monitor()), monitor.sink());
  ASSERT_TRUE(readback.ok()) << readback.error().user_text;

  // The captured side: the test microphone's chunks into the loop's capture channel.
  auto capture = make_channel<CapturedAudio>(capture_channel_capacity);
  auto microphone = audio::open_input_stream(
      *controller, audio::DeviceSelector::by_name("Test Microphone"),
      [sender = capture.sender](audio::CaptureChunk chunk) mutable {
        (void)sender.try_send(captured_audio_from_chunk(std::move(chunk), CaptureSource::Microphone));
      });
  ASSERT_TRUE(microphone.ok()) << microphone.error().user_text;
  { auto only_the_stream_sends = std::move(capture.sender); }

  auto stop = make_watch(false);
  auto captions = make_channel<CaptionMessage>(64);
  auto usage = make_unbounded_channel<UsageRecord>();
  auto placeholder = make_channel<providers::ProviderEvent>(1);
  DriveInputs inputs{new_engine_audio_path(api::MeetingDirection::Speak, kind),
                     providers::SessionParams{"en", std::string("zh"), false, kind},
                     std::move(capture.receiver),
                     std::move(placeholder.receiver),
                     stop.receiver,
                     std::move(provider),
                     std::move(playback),
                     captions.sender};
  auto task = runtime.spawn(drive(std::move(inputs), UsageInit{"e2e-bill", usage.sender}));

  // The microphone reaches the service as 200 ms appends of 24 kHz audio.
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!service_heard_the_microphone(service.messages()) && std::chrono::steady_clock::now() < end) {
    (void)service.wait_for_messages(service.messages().size() + 1);
  }
  if (!service_heard_the_microphone(service.messages())) {
    // Stop the loop before the runtime goes, then report what arrived.
    stop.sender.send(true);
    auto ended = task.join_for(deadline);
    std::string seen = "microphone frames " + std::to_string(microphone->capture_stats()->accepted_frames.load()) + "\n";
    if (ended && ended->value && *ended->value && !(**ended->value).ok()) {
      seen += "loop error: " + error_of((**ended->value)).debug() + "\n";
    }
    for (const std::string& text : service.messages()) {
      auto message = nlohmann::json::parse(text, nullptr, false);
      auto pcm = base64_decode(message.value("audio", ""));
      int peak = 0;
      for (std::size_t i = 0; pcm && i + 1 < pcm->size(); i += 2) {
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>((*pcm)[i] | (*pcm)[i + 1] << 8))));
      }
      seen += message.value("type", "?") + " " + std::to_string(pcm ? pcm->size() : 0) + " bytes, peak " +
              std::to_string(peak) + "\n";
    }
    FAIL() << "no captured audio reached the service; it received:\n" << seen;
  }

  // The service answers with captions and speech.
  ByteBuffer tone;
  for (float sample : audio::testing::sine(translated_tone_hz, 24'000, 36'000)) {
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767.0f));
    tone.push_back(static_cast<std::uint8_t>(value & 0xff));
    tone.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  service.send(FakeOpenAiServer::transcript_delta("你好", false));
  service.send(FakeOpenAiServer::transcript_delta("hello", true));
  for (std::size_t offset = 0; offset < tone.size(); offset += 9'600) {
    const std::size_t length = std::min<std::size_t>(9'600, tone.size() - offset);
    service.send(FakeOpenAiServer::audio_delta(std::span(tone).subspan(offset, length)));
  }
  EXPECT_TRUE(monitor.wait_for_tone(translated_tone_hz).has_value()) << "the translated tone never reached " << speaker.monitor();

  auto first = captions.receiver.receive_for(deadline);
  auto second = captions.receiver.receive_for(deadline);
  ASSERT_EQ(first.status, ReceiveStatus::Received);
  ASSERT_EQ(second.status, ReceiveStatus::Received);
  EXPECT_EQ(first.value->text, "你好");
  EXPECT_FALSE(first.value->translated);
  EXPECT_EQ(second.value->text, "hello");
  EXPECT_TRUE(second.value->translated);

  // Stop: the session closes and the service confirms its end within the wait.
  stop.sender.send(true);
  auto outcome = task.join_for(deadline);
  ASSERT_TRUE(outcome && outcome->status == TaskOutcome<std::optional<DriveResult>>::Status::Completed);
  ASSERT_TRUE((**outcome->value).ok());
  auto record = usage.receiver.receive_for(deadline);
  ASSERT_EQ(record.status, ReceiveStatus::Received);
  EXPECT_EQ(record.value->id, "e2e-bill");
  EXPECT_EQ(record.value->model, "gpt-realtime-translate");
  EXPECT_TRUE(record.value->finalized);
  EXPECT_FALSE(record.value->error);
  EXPECT_FALSE(record.value->tokens);  // the service reports no usage
  EXPECT_GT(record.value->connected_ms, 0u);
}

}  // namespace
}  // namespace kelvra::engine
