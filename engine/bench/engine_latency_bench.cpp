// The figures one direction is judged on, measured on a private PulseAudio
// with the OpenAI provider talking to its fake service over loopback
// (run_engine_bench.sh starts the daemon):
//   (a) tone onset at the microphone -> first bytes at the provider,
//   (b) the provider's audio message -> first samples at the output sink's monitor,
//       with the output running and with it paused for want of audio,
//   (c) CPU time of the session thread per second of captured audio.
// See README.md.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "audio/audio_controller.h"
#include "audio/playback_forwarder.h"
#include "audio/playback_worker.h"
#include "base/runtime.h"
#include "engine/capture_sender.h"
#include "engine/drive_loop.h"
#include "providers/openai/openai_provider.h"
#include "testing/fake_openai_server.h"

#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "base/environment.h"

namespace kelvra::engine {
namespace {

using namespace std::chrono_literals;
using Duration = std::chrono::duration<double, std::milli>;
using SteadyTime = std::chrono::steady_clock::time_point;

constexpr float loud = 0.1f;

std::vector<float> tone(std::uint32_t rate, std::chrono::milliseconds length, double frequency = 1000.0) {
  std::vector<float> samples(static_cast<std::size_t>(rate * length.count() / 1000));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
  }
  return samples;
}

// Notes when a capture stream first carries sound after being armed: the
// chunk's capture time plus the offset of its first loud sample.
class OnsetDetector {
 public:
  void arm() {
    std::lock_guard lock(mutex_);
    armed_ = true;
    onset_.reset();
  }
  void look(const audio::CaptureChunk& chunk) {
    std::lock_guard lock(mutex_);
    if (!armed_ || chunk.channels == 0 || chunk.sample_rate == 0) return;
    for (std::size_t i = 0; i < chunk.samples.size(); ++i) {
      if (std::abs(chunk.samples[i]) < loud) continue;
      const auto frame = std::chrono::nanoseconds(static_cast<std::int64_t>(i / chunk.channels) * 1'000'000'000 /
                                                  chunk.sample_rate);
      onset_ = chunk.captured_at + frame;
      armed_ = false;
      found_.notify_all();
      return;
    }
  }
  std::optional<SteadyTime> wait(std::chrono::seconds limit = 10s) {
    std::unique_lock lock(mutex_);
    found_.wait_for(lock, limit, [&] { return onset_.has_value(); });
    return onset_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable found_;
  bool armed_ = false;
  std::optional<SteadyTime> onset_;
};

// Whether a client message appends audio with sound in it.
bool appends_sound(const std::string& text) {
  auto message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded() || message.value("type", "") != "session.input_audio_buffer.append") return false;
  auto pcm = base64_decode(message.value("audio", ""));
  if (!pcm) return false;
  for (std::size_t i = 0; i + 1 < pcm->size(); i += 2) {
    if (std::abs(static_cast<std::int16_t>((*pcm)[i] | (*pcm)[i + 1] << 8)) > 3'000) return true;
  }
  return false;
}

// The arrival time of the first message from `first` on that appends sound,
// stamped as the service's wait for messages wakes.
std::optional<SteadyTime> first_sound_at_service(const testing::FakeOpenAiServer& service, std::size_t first) {
  const SteadyTime limit = std::chrono::steady_clock::now() + 10s;
  std::size_t checked = first;
  while (std::chrono::steady_clock::now() < limit) {
    if (!service.wait_for_messages(checked + 1, 2s)) continue;
    const SteadyTime arrived = std::chrono::steady_clock::now();
    const auto messages = service.messages();
    for (; checked < messages.size(); ++checked) {
      if (appends_sound(messages[checked])) return arrived;
    }
  }
  return std::nullopt;
}

std::chrono::nanoseconds thread_cpu_time(Runtime& runtime) {
  std::promise<std::chrono::nanoseconds> reading;
  auto result = reading.get_future();
  runtime.post([&reading] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    reading.set_value(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
  });
  return result.get();
}

// Nearest-rank percentiles of one figure's samples.
class Figures {
 public:
  void add(double value) { values_.push_back(value); }
  std::size_t count() const { return values_.size(); }
  double percentile(double fraction) {
    if (values_.empty()) return NAN;
    std::sort(values_.begin(), values_.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values_.size())));
    return values_[std::clamp<std::size_t>(rank, 1, values_.size()) - 1];
  }
  double median() { return percentile(0.5); }
  double p90() { return percentile(0.9); }
  double max() { return percentile(1.0); }

 private:
  std::vector<double> values_;
};

// How often the capture stream delivers: the median spacing of the bursts
// in which its chunks reach the sink. A callback's chunks carry the times
// of their own first frames, 20 ms apart, but arrive together, within
// microseconds; deliveries are at least one 20 ms block apart.
class CapturePeriod {
 public:
  void look(const audio::CaptureChunk&) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (last_arrival_ && now - *last_arrival_ > same_delivery) {
      if (delivery_start_) spacings_.add(std::chrono::duration<double, std::milli>(now - *delivery_start_).count());
      delivery_start_ = now;
    }
    last_arrival_ = now;
  }
  double median_ms() {
    std::lock_guard lock(mutex_);
    return spacings_.count() > 0 ? spacings_.median() : NAN;
  }

 private:
  static constexpr auto same_delivery = 5ms;
  std::mutex mutex_;
  std::optional<std::chrono::steady_clock::time_point> last_arrival_;
  std::optional<std::chrono::steady_clock::time_point> delivery_start_;
  Figures spacings_;
};

// Figures from an unoptimised or instrumented build say nothing about the
// product, so the bench refuses to print them.
const char* unfit_build() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return "this build has sanitizers compiled in";
#else
  if (std::string_view(KELVRA_BENCH_BUILD_TYPE) != "Release") return "this is not a Release build";
  return nullptr;
#endif
}

// (a): bursts this far apart. 7 ms more than a multiple of the 200 ms tick
// moves every onset 7 ms further along the batch grid, so 30 bursts sweep
// all of it instead of sampling one phase.
constexpr auto burst_spacing = 707ms;
constexpr int bursts = 31;            // the first is left out: capture may not be running yet
constexpr int translated_messages = 10;

boost::asio::awaitable<std::optional<DriveResult>> drive(DriveInputs inputs, UsageInit usage) {
  co_return co_await drive_meeting_direction(std::move(inputs), std::move(usage), DriveContext{});
}

int run() {
  if (const char* reason = unfit_build()) {
    std::fprintf(stderr, "engine_bench: %s; build it with -DCMAKE_BUILD_TYPE=Release and no sanitizers "
                 "(see engine/bench/README.md)\n", reason);
    return 2;
  }
  if (std::getenv("PULSE_SERVER") == nullptr) {
    std::fprintf(stderr, "run it through engine/bench/run_engine_bench.sh (needs the private PulseAudio)\n");
    return 2;
  }
  const providers::ProviderKind kind = providers::ProviderKind::OpenAiTranslate;
  auto controller = audio::spawn_audio_controller();
  if (!controller.ok()) {
    std::fprintf(stderr, "audio: %s\n", controller.error().user_text.c_str());
    return 1;
  }
  testing::FakeOpenAiServer service;
  const FakeEnvironment no_proxy;
  auto provider = providers::new_openai_provider(
      "sk-bench", service.url("/v1/realtime/translations?model=gpt-realtime-translate"),
      providers::ConnectionSettings{{}, &no_proxy, &Timings::defaults(), providers::system_idle_timer()});
  Runtime runtime("kelvra-session");

  // The microphone: whatever the bench plays into the speak cable.
  auto stimulus = audio::new_playback_queue(10 * 48'000);
  auto stimulus_out = audio::open_output_stream(*controller, audio::DeviceSelector::by_id("kelvra_speak_cable"), stimulus);
  // The translated output and its read-back.
  auto queue = audio::new_playback_queue(5 * 48'000);
  auto output = audio::open_output_stream(*controller, audio::DeviceSelector::by_id("kelvra_listen_cable"), queue);
  if (!stimulus_out.ok() || !output.ok()) {
    std::fprintf(stderr, "cannot open the cables of the private PulseAudio\n");
    return 1;
  }
  stimulus->set_playback_threshold(0);  // the stimulus plays at once; the product's queue keeps its threshold
  OnsetDetector readback_onset;
  auto readback = audio::open_input_stream(*controller, audio::DeviceSelector::by_id("kelvra_listen_cable_output"),
                                           [&](audio::CaptureChunk chunk) { readback_onset.look(chunk); });

  auto generation = std::make_shared<audio::GenerationCounter>(2);
  auto worker = make_channel<audio::PlaybackWorkerMessage>(audio::playback_worker_capacity);
  auto worker_task = runtime.spawn(audio::run_playback_worker(std::move(worker.receiver), queue, generation));
  Sender<audio::TranslatedAudio> playback =
      audio::spawn_playback_worker(runtime.executor(), std::move(worker.sender), generation, 2);

  OnsetDetector microphone_onset;
  CapturePeriod capture_period;
  auto capture = make_channel<CapturedAudio>(capture_channel_capacity);
  auto microphone = audio::open_input_stream(
      *controller, audio::DeviceSelector::by_id("kelvra_speak_cable_output"),
      [&microphone_onset, &capture_period, sender = capture.sender](audio::CaptureChunk chunk) mutable {
        microphone_onset.look(chunk);
        capture_period.look(chunk);
        (void)sender.try_send(captured_audio_from_chunk(std::move(chunk), CaptureSource::Microphone));
      });
  if (!readback.ok() || !microphone.ok()) {
    std::fprintf(stderr, "cannot open the cable outputs of the private PulseAudio\n");
    return 1;
  }
  { auto only_the_stream_sends = std::move(capture.sender); }

  auto stop = make_watch(false);
  auto usage = make_unbounded_channel<UsageRecord>();
  auto placeholder = make_channel<providers::ProviderEvent>(1);
  DriveInputs inputs{new_engine_audio_path(api::MeetingDirection::Speak, kind),
                     providers::SessionParams{"en", std::string("zh"), false, kind},
                     std::move(capture.receiver),
                     std::move(placeholder.receiver),
                     stop.receiver,
                     std::move(provider),
                     std::move(playback),
                     std::nullopt};
  auto task = runtime.spawn(drive(std::move(inputs), UsageInit{"bench", usage.sender}));
  if (!service.wait_for_messages(1)) {
    std::fprintf(stderr, "the provider did not connect to the fake service\n");
    return 1;
  }
  std::this_thread::sleep_for(500ms);  // let the streams settle

  // (a) Tone bursts at the microphone, on a fixed schedule that drifts
  // across the tick grid.
  Figures capture_to_provider;
  const SteadyTime first_burst = std::chrono::steady_clock::now();
  for (int burst = 0; burst < bursts; ++burst) {
    std::this_thread::sleep_until(first_burst + burst * burst_spacing);
    microphone_onset.arm();
    const std::size_t before = service.messages().size();
    (void)stimulus->push_playback(tone(48'000, 300ms));
    const auto arrived = first_sound_at_service(service, before);
    const auto onset = microphone_onset.wait();
    if (burst > 0 && onset && arrived) capture_to_provider.add(Duration(*arrived - *onset).count());
  }

  // (b) Translated messages, each long enough to prime the queue: half of
  // them to a running output (sent 100 ms after the last one played, before
  // an idle pass can pause it), half to an output paused for want of audio.
  Figures provider_to_speaker;
  Figures provider_to_paused_speaker;
  const std::uint32_t output_rate = providers::output_sample_rate(kind);
  ByteBuffer speech;
  for (float sample : tone(output_rate, 1'200ms, 440.0)) {
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767.0f));
    speech.push_back(static_cast<std::uint8_t>(value & 0xff));
    speech.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  const std::string message_text = testing::FakeOpenAiServer::audio_delta(speech);
  auto output_state = [&] { return output->status()->state.load(); };
  std::optional<Result<std::uint32_t>> running_latency;
  for (int message = 0; message < 2 * translated_messages; ++message) {
    const bool to_paused = message % 2 == 1;
    if (to_paused) {
      const SteadyTime give_up = std::chrono::steady_clock::now() + 5s;
      while (output_state() != audio::StreamState::Paused && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(5ms);
      }
      if (output_state() != audio::StreamState::Paused) continue;
    }
    const bool was_running = output_state() == audio::StreamState::Started;
    readback_onset.arm();
    const SteadyTime sent_at = std::chrono::steady_clock::now();
    service.send(message_text);
    const auto onset = readback_onset.wait();
    if (onset && to_paused) provider_to_paused_speaker.add(Duration(*onset - sent_at).count());
    if (onset && !to_paused && was_running) provider_to_speaker.add(Duration(*onset - sent_at).count());
    // Asked while it plays: a paused output reports no latency.
    if (onset && was_running && !to_paused && !running_latency) running_latency = audio::stream_output_latency(*output);
    while (!queue->playback_is_drained()) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
  }

  // (c) Ten seconds of continuous microphone audio.
  constexpr auto cpu_window = 10s;
  (void)stimulus->push_playback(tone(48'000, 10'500ms));
  std::this_thread::sleep_for(250ms);
  const auto cpu_before = thread_cpu_time(runtime);
  std::this_thread::sleep_for(cpu_window);
  const auto cpu_after = thread_cpu_time(runtime);
  const double cpu_percent =
      100.0 * std::chrono::duration<double>(cpu_after - cpu_before).count() / std::chrono::duration<double>(cpu_window).count();

  stop.sender.send(true);
  (void)task.join_for(10s);

  const double tick_ms = static_cast<double>(providers::audio_tick(kind).count());
  const double period_ms =
      running_latency && running_latency->ok() ? 1000.0 * running_latency->value() / output->rate() : NAN;
  const double capture_period_ms = capture_period.median_ms();
  constexpr double capture_block_ms = 20.0;
  std::printf("provider %s: tick %.0f ms; capture block %.0f ms; capture period %.1f ms (median delivery spacing);"
              " output latency %.1f ms\n",
              std::string(providers::provider_kind_name(kind)).c_str(), tick_ms, capture_block_ms, capture_period_ms,
              period_ms);
  // A sound can just miss a batch (a tick), wait for its block to fill and
  // for the capture stream to deliver it; the output stream plays no part.
  std::printf("(a) microphone onset -> provider (%zu bursts): median %6.1f ms, p90 %6.1f ms, max %6.1f ms"
              "  (aim: max <= tick + capture block + capture period = %.1f ms)\n",
              capture_to_provider.count(), capture_to_provider.median(), capture_to_provider.p90(),
              capture_to_provider.max(), tick_ms + capture_block_ms + capture_period_ms);
  std::printf("(b) provider audio -> output monitor (%zu messages): median %6.1f ms, p90 %6.1f ms, max %6.1f ms"
              "  (aim <= 50 ms once primed)\n",
              provider_to_speaker.count(), provider_to_speaker.median(), provider_to_speaker.p90(),
              provider_to_speaker.max());
  std::printf("    the same to a paused output (%zu messages): median %6.1f ms, p90 %6.1f ms, max %6.1f ms\n",
              provider_to_paused_speaker.count(), provider_to_paused_speaker.median(), provider_to_paused_speaker.p90(),
              provider_to_paused_speaker.max());
  std::printf("(c) session thread CPU per second of audio: %.2f %% of one core  (aim <= 0.3 %%)\n", cpu_percent);
  return 0;
}

}  // namespace
}  // namespace kelvra::engine

int main() { return kelvra::engine::run(); }
