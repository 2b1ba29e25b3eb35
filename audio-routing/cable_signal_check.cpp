#include "audio-routing/cable_signal_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "audio-routing/route_endpoints.h"
#include "audio/audio_controller.h"
#include "audio/capture_chunk.h"
#include "audio/playback_queue.h"

namespace kelvra::audio_routing {
namespace {

using namespace std::chrono_literals;
using audio::AudioDevice;

constexpr auto settle_time = 250ms;
constexpr auto baseline_window = 350ms;
constexpr auto measuring_window = 1800ms;
constexpr double baseline_limit = 0.005;
constexpr double signal_minimum = 0.04;
constexpr double leakage_maximum = 0.01;
constexpr std::uint64_t queue_seconds = 3;
// A null sink renders up to its latency ahead (2 s while nothing asked for
// less), so its monitor's first samples can come that late after a capture
// opens; both capture ends must be delivering before the windows start.
constexpr auto first_samples_limit = 3s;
constexpr auto first_samples_poll = 10ms;

// The detail says which capture end failed and what it measured.
Failure<Error> failed_with(std::string_view text, std::size_t meter, const SignalMeter& measured) {
  return fail(ErrorKind::Refused, std::string(text),
              fmt::format("capture {}: {} samples at {:.4f} RMS", meter, measured.samples(), measured.level()));
}

audio::CaptureSink metering_sink(std::shared_ptr<SignalMeter> meter) {
  return [meter = std::move(meter)](audio::CaptureChunk chunk) {
    if (audio::capture_chunk_is_current(chunk)) meter->add(chunk.samples);
  };
}

bool quiet_and_alive(const SignalMeter& meter) { return meter.samples() > 0 && meter.level() <= baseline_limit; }

void wait_for_first_samples(const std::array<std::shared_ptr<SignalMeter>, 2>& meters) {
  const auto deadline = std::chrono::steady_clock::now() + first_samples_limit;
  while (std::chrono::steady_clock::now() < deadline &&
         !std::all_of(meters.begin(), meters.end(), [](const auto& meter) { return meter->samples() > 0; })) {
    std::this_thread::sleep_for(first_samples_poll);
  }
}

// One render end: silence, the quiet baseline, then the tone on cable k.
Status play_tone_through(const std::shared_ptr<audio::AudioController>& controller, const AudioDevice& render,
                         std::size_t k, const std::array<std::shared_ptr<SignalMeter>, 2>& meters) {
  auto queue = audio::new_playback_queue(queue_seconds * render.rate);
  auto stream = audio::open_output_stream(controller, audio::DeviceSelector::by_id(render.id), queue,
                                          audio::StreamJob::CableCheck);
  if (!stream) return fail(stream.error());
  std::this_thread::sleep_for(settle_time);

  for (const auto& meter : meters) meter->reset();
  std::this_thread::sleep_for(baseline_window);
  for (std::size_t m = 0; m < meters.size(); ++m) {
    if (!quiet_and_alive(*meters[m])) return failed_with(cable_busy_text, m, *meters[m]);
  }

  for (const auto& meter : meters) meter->reset();
  const std::vector<float> tone = make_test_tone(stream->rate());
  queue->push_playback(tone);
  std::this_thread::sleep_for(measuring_window);
  if (meters[k]->level() < signal_minimum) return failed_with(cable_signal_failed_text, k, *meters[k]);
  if (meters[1 - k]->level() > leakage_maximum) return failed_with(cable_signal_failed_text, 1 - k, *meters[1 - k]);
  return {};
}

}  // namespace

void SignalMeter::add(std::span<const float> samples) {
  std::lock_guard lock(mutex_);
  for (const float sample : samples) sum_of_squares_ += static_cast<double>(sample) * static_cast<double>(sample);
  samples_ += samples.size();
}

void SignalMeter::reset() {
  std::lock_guard lock(mutex_);
  sum_of_squares_ = 0.0;
  samples_ = 0;
}

std::uint64_t SignalMeter::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

double SignalMeter::level() const {
  std::lock_guard lock(mutex_);
  return std::sqrt(sum_of_squares_ / static_cast<double>(std::max<std::uint64_t>(samples_, 1)));
}

std::vector<float> make_test_tone(std::uint32_t rate_hz) {
  // 2π × 440 in single precision, as the thresholds were set with.
  constexpr float radians_per_second = 2764.6016f;
  std::vector<float> tone(rate_hz);
  for (std::uint32_t n = 0; n < rate_hz; ++n) {
    tone[n] = 0.2f * std::sin(static_cast<float>(n) * radians_per_second / static_cast<float>(rate_hz));
  }
  return tone;
}

Status run_cable_signal_check(const AudioRouting& routing, const WindowsAudioRoutes& routes) {
  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  auto inputs = audio::list_devices(*controller, audio::StreamDirection::Input);
  if (!inputs) return fail(inputs.error());
  auto outputs = audio::list_devices(*controller, audio::StreamDirection::Output);
  if (!outputs) return fail(outputs.error());
  auto endpoints = resolve_route_endpoints(routes, *inputs, *outputs);
  if (!endpoints) return fail(endpoints.error());
  if (endpoints->listen.render.rate != endpoints->listen.capture.rate) {
    return fail(ErrorKind::InvalidInput, std::string(hifi_rates_differ_text));
  }

  // Meter 0: the speak cable's capture end; meter 1: the listen cable's.
  const std::array<std::shared_ptr<SignalMeter>, 2> meters{std::make_shared<SignalMeter>(),
                                                           std::make_shared<SignalMeter>()};
  const std::array<const CablePairEndpoints*, 2> cables{&endpoints->speak, &endpoints->listen};
  std::array<std::optional<audio::StreamHandle>, 2> captures;
  for (std::size_t k = 0; k < 2; ++k) {
    auto capture = audio::open_input_stream(*controller, audio::DeviceSelector::by_id(cables[k]->capture.id),
                                            metering_sink(meters[k]), audio::StreamJob::CableCheck);
    if (!capture) return fail(capture.error());
    captures[k].emplace(std::move(capture).value());
  }
  wait_for_first_samples(meters);
  for (std::size_t k = 0; k < 2; ++k) {
    if (auto played = play_tone_through(*controller, cables[k]->render, k, meters); !played) return played;
  }
  return {};
}

}  // namespace kelvra::audio_routing
