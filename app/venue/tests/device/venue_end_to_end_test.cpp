// A venue run on the private PulseAudio: the test microphone is interpreted
// by three Qwen providers, each against its own fake service over a real
// WebSocket, into three scratch sinks; every sink's monitor is read back
// and must carry its own service's tone and none of the others'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "app/venue/tests/venue_fakes.h"
#include "app/venue/venue_worker.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio/audio_controller.h"
#include "audio/tests/sine_fit.h"
#include "audio/tests/tone_monitor.h"
#include "base/environment.h"
#include "platform/linux/pulse_cable_driver.h"
#include "providers/qwen/qwen_provider.h"
#include "testing/fake_qwen_server.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::FakeQwenServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::wait_until;

constexpr auto deadline = 30s;
// One index ties a test output together: tones[1], targets[1], servers[1] and sinks[1] all belong
// to the second speaker. The pitches differ so that speech sent to the wrong speaker can be
// recognised.
constexpr double tones[] = {440.0, 660.0, 880.0};
const char* const targets[] = {"en", "ja", "fr"};

// The monitor carries `frequency_hz`, and none of the other outputs' tones
// where it does.
bool carries_only(audio::testing::ToneMonitor& monitor, double frequency_hz, std::string& seen) {
  // The expected tone is waited for first; the other pitches are then measured in the very stretch
  // where it was found, so silence elsewhere in the recording cannot hide a mix.
  const auto stretch = monitor.wait_for_tone(frequency_hz);
  if (!stretch) {
    seen = "no tone";
    return false;
  }
  for (double other : tones) {
    // Exact comparison of doubles works here because callers pass a value taken from tones itself.
    if (other == frequency_hz) continue;
    const auto fit = audio::testing::fit_sine(*stretch, other, monitor.rate());
    // A small amplitude is tolerated, as a fit over recorded audio need not come out at exactly
    // zero.
    if (fit.amplitude > 0.02) {
      seen = "also " + std::to_string(other) + " Hz at amplitude " + std::to_string(fit.amplitude);
      return false;
    }
  }
  return true;
}

// 16-bit little-endian PCM of a tone at 24 kHz.
ByteBuffer tone_pcm(double frequency_hz, std::size_t samples) {
  ByteBuffer pcm;
  for (float sample : audio::testing::sine(frequency_hz, 24'000, samples)) {
    // Halved, then truncated: a sample of 1.0 becomes 16383, or 0x3FFF, sent as FF 3F, and -1.0
    // becomes -16383, or 0xC001, sent as 01 C0. The step through int16_t matters, since converting
    // a negative float straight to an unsigned type is undefined.
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767.0f * 0.5f));
    pcm.push_back(static_cast<std::uint8_t>(value & 0xff));
    pcm.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return pcm;
}

// Cuts the tone into messages of 9,600 bytes, which is 4,800 samples or 0.2 s. For 36,000 samples
// there are 72,000 bytes: seven full messages and a last one of 4,800 bytes, which is why the
// length is capped at what remains.
void send_tone(FakeQwenServer& server, double frequency_hz, std::size_t samples) {
  const ByteBuffer pcm = tone_pcm(frequency_hz, samples);
  for (std::size_t offset = 0; offset < pcm.size(); offset += 9'600) {
    server.send(FakeQwenServer::audio_delta(std::span(pcm).subspan(offset, std::min<std::size_t>(9'600, pcm.size() - offset))));
  }
}

// True once the service has received at least one piece of captured audio, however long ago.
bool heard_audio(const FakeQwenServer& server) {
  for (const std::string& message : server.messages()) {
    if (message.find("input_audio_buffer.append") != std::string::npos) return true;
  }
  return false;
}

// What a failed assertion shows of the run.
std::string describe(const VenueSessionHandle& handle) {
  // The state is one snapshot, while the queue figures below are read live afterwards, so the two
  // may differ slightly during a run.
  const VenueState state = venue_state_snapshot(handle);
  const auto& primary = *handle.shares().primary_queue;
  const auto queued_ms = primary.playback_queue_status();
  return "phase " + std::to_string(static_cast<int>(state.run_phase)) + " (generation " +
         std::to_string(state.run_generation) + "), failure \"" + state.failure_text + "\", captured " +
         std::to_string(state.captured_frames) + " frames, played " + std::to_string(state.played_frames) +
         ", primary queue: pushed " + std::to_string(primary.pushed()) + ", consumed " +
         std::to_string(primary.consumed()) + ", queued " + (queued_ms ? std::to_string(*queued_ms) + " ms" : "?") +
         (primary.playback_is_drained() ? " (drained)" : "") + ", generation " + std::to_string(primary.generation()) +
         ", extra queues " + std::to_string(testing::extra_queue_count(handle.shares()));
}

struct VenueOnPulse : ::testing::Test {
  void SetUp() override {
    for (const auto& sink : sinks) ASSERT_TRUE(sink->loaded());
    auto spawned = spawn_venue_session_worker(VenueWorkerOptions{routed_venue_devices(routing), {}, 2});
    ASSERT_TRUE(spawned.ok()) << spawned.error();
    handle = value_of(std::move(spawned));
  }

  VenueStartRequest request() {
    // The index picks the sink, service, key and language together, so an output cannot be paired
    // with another one's service. The provider gets a pointer to no_proxy, which belongs to the
    // fixture.
    auto output = [&](std::size_t index) {
      auto provider = providers::new_qwen_provider(
          "sk-venue-" + std::to_string(index), std::nullopt, api::QwenRegion::Intl, std::nullopt,
          servers[index].url("/api-ws/v1/realtime?model=qwen3-livetranslate-flash-realtime"),
          providers::ConnectionSettings{{}, &no_proxy, &Timings::defaults(), providers::system_idle_timer()});
      return VenueOutputRequest{sinks[index]->name(),
                                providers::SessionParams{targets[index], std::nullopt, false,
                                                         providers::ProviderKind::QwenLiveTranslate},
                                std::move(provider)};
    };
    // Index 0 becomes the primary output and the others follow in order. Failure texts count from
    // one in this order, so index 1 is reported as output 2.
    VenueStartRequest start{audio_routing::DevicePreference::id("kelvra_test_mic"), output(0), {}, {}};
    start.additional_outputs.push_back(output(1));
    start.additional_outputs.push_back(output(2));
    return start;
  }
  // Takes a new snapshot on every call; take one copy when several fields must come from the same
  // moment.
  VenueState state() { return venue_state_snapshot(*handle); }
  bool wait_for_phase(VenuePhase phase) {
    return wait_until([&] { return state().run_phase == phase; });
  }
  // Starts the run and the read-back of every sink; true once all services hear the room.
  void start_running() {
    ASSERT_TRUE(request_venue_start(*handle, request()).ok());
    ASSERT_TRUE(wait_for_phase(VenuePhase::Running)) << describe(*handle);
    // The read-back uses a controller of its own, separate from the routing the run plays through.
    // The streams are opened before any test sends a tone, so the start of the speech is recorded
    // as well.
    auto controller = audio::spawn_audio_controller();
    ASSERT_TRUE(controller.ok()) << controller.error().user_text;
    monitor_controller = *controller;
    for (std::size_t index = 0; index < 3; ++index) {
      auto stream = audio::open_input_stream(monitor_controller,
                                             audio::DeviceSelector::by_id(sinks[index]->monitor()),
                                             monitors[index].sink());
      ASSERT_TRUE(stream.ok()) << stream.error().user_text;
      // Kept in a member so that the streams outlive this helper and go on recording through the
      // test body.
      readback.push_back(value_of(std::move(stream)));
    }
    for (auto& server : servers) {
      // Waiting for one more message paces the polling. Its result is dropped because heard_audio
      // decides, and as that looks at the whole history, the services can be checked one after
      // another.
      ASSERT_TRUE(wait_until([&] {
        (void)server.wait_for_messages(server.messages().size() + 1);
        return heard_audio(server);
      })) << "a service heard no audio: " << describe(*handle);
    }
  }

  const FakeEnvironment no_proxy;
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  std::unique_ptr<ScratchSink> sinks[3] = {std::make_unique<ScratchSink>("Venue Speaker 1", 48'000, 2),
                                           std::make_unique<ScratchSink>("Venue Speaker 2", 48'000, 2),
                                           std::make_unique<ScratchSink>("Venue Speaker 3", 48'000, 2)};
  FakeQwenServer servers[3];
  audio::testing::ToneMonitor monitors[3];
  std::shared_ptr<audio::AudioController> monitor_controller;
  std::vector<audio::StreamHandle> readback;
  // Declared last and so destroyed first, while the sinks, services, routing and no_proxy that the
  // run uses still exist. For the same reason readback stays below the monitors its streams write
  // into.
  std::unique_ptr<VenueSessionHandle> handle;
};

TEST_F(VenueOnPulse, EachSpeakerPlaysItsOwnLanguage) {
  start_running();
  // All three services send before any speaker is checked, so the 1.5 s tones can overlap and a
  // crossed route would show up as a second pitch.
  for (std::size_t index = 0; index < 3; ++index) {
    servers[index].send(FakeQwenServer::transcript_done("response.audio_transcript.done",
                                                        std::string("text in ") + targets[index]));
    send_tone(servers[index], tones[index], 36'000);
  }
  for (std::size_t index = 0; index < 3; ++index) {
    std::string seen;
    EXPECT_TRUE(carries_only(monitors[index], tones[index], seen)) << "speaker " << index + 1 << ": " << seen;
  }
  // Each output's captions come from a task of its own: wait for all three.
  ASSERT_TRUE(wait_until([&] {
    // Both row lists are read from one snapshot, so the count and the label belong to the same
    // moment. The service sent "text in ja"; the labelled list must put the language in front,
    // giving "[ja] text in ja".
    const VenueState now = state();
    const auto& rows = *now.all_labelled_rows;
    return now.caption_rows->size() == 3 &&
           std::any_of(rows.begin(), rows.end(),
                       [](const api::CaptionRow& row) { return row.translation == "[ja] text in ja"; });
  })) << state().caption_rows->size() << " caption rows: " << describe(*handle);

  request_venue_stop(*handle);
  // Checked without waiting: the stop request must have brought the run to Stopped by the time it
  // returns.
  EXPECT_EQ(state().run_phase, VenuePhase::Stopped);
  for (auto& server : servers) EXPECT_TRUE(server.wait_for_finished(1));
}

TEST_F(VenueOnPulse, ALostSpeakerFailsTheRun) {
  start_running();
  // This takes away an additional output, not the primary one: losing a single speaker must fail
  // the whole run, and the text must name which one.
  ASSERT_TRUE(sinks[1]->unload());
  ASSERT_TRUE(wait_for_phase(VenuePhase::Failed)) << describe(*handle);
  EXPECT_EQ(state().failure_text, "输出 2：扬声器已中断");
}

TEST_F(VenueOnPulse, SpeechQueuedWhenTheServicesEndIsPlayedOut) {
  start_running();
  for (std::size_t index = 0; index < 3; ++index) {
    // Each service ends right after its last piece of speech, so the run has to finish playing its
    // queues by itself, without a stop request.
    send_tone(servers[index], tones[index], 48'000);  // 2 s
    servers[index].send(FakeQwenServer::finished());
  }
  // The drain lasts as long as the speech still queued, which a starved
  // test may not look in: what shows it is the speech played and the stop.
  ASSERT_TRUE(wait_for_phase(VenuePhase::Stopped)) << describe(*handle);
  // Services that end in the ordinary way must not be reported as a failure.
  EXPECT_TRUE(state().failure_text.empty());
  for (std::size_t index = 0; index < 3; ++index) {
    std::string seen;
    EXPECT_TRUE(carries_only(monitors[index], tones[index], seen)) << "speaker " << index + 1 << ": " << seen;
  }
  EXPECT_TRUE(handle->shares().primary_queue->playback_is_drained());
}

TEST_F(VenueOnPulse, AStopDuringTheDrainFlushesAndSucceeds) {
  start_running();
  for (std::size_t index = 0; index < 3; ++index) {
    // That is 480,000 samples, or 100 messages for each service, so the queues are still full when
    // Draining is seen.
    send_tone(servers[index], tones[index], 24'000 * 20);  // far more than plays before the stop
    servers[index].send(FakeQwenServer::finished());
  }
  ASSERT_TRUE(wait_for_phase(VenuePhase::Draining)) << describe(*handle);
  request_venue_stop(*handle);
  // The primary queue must be empty as soon as the stop returns, whereas the extra queues may go a
  // little later and are therefore polled for.
  EXPECT_TRUE(handle->shares().primary_queue->playback_is_drained()) << describe(*handle);
  ASSERT_TRUE(wait_until([&] { return testing::extra_queue_count(handle->shares()) == 0; })) << describe(*handle);
  // A stop in the middle of the drain counts as an ordinary end: the phase is Stopped, not Failed,
  // and no failure text is left.
  EXPECT_EQ(state().run_phase, VenuePhase::Stopped) << describe(*handle);
  EXPECT_TRUE(state().failure_text.empty()) << describe(*handle);
}

}  // namespace
}  // namespace kelvra::app::venue
