/*
 * Offers copies of Speak audio to the monitor's feed task over a bounded channel without waiting
 * for room. Both tap functions take the monitor word once, before comparing generations, and stamp
 * that same value on the message.
 */
#include "audio/monitor_tap.h"

namespace kelvra::audio {
namespace {

constexpr std::uint32_t lowest_tap_rate_hz = 8'000;
constexpr std::uint32_t highest_tap_rate_hz = 192'000;

void offer(MonitorTap& tap, MonitorTapMessage message) {
  // The message is lost on any status but Sent, so the monitor is reset instead of waiting.
  if (tap.sender.try_send(std::move(message)).status != SendStatus::Sent) tap.monitor->reset_monitor();
}

}  // namespace

NewMonitorTap new_monitor_tap(std::shared_ptr<SpeakMonitor> monitor) {
  auto channel = make_channel<MonitorTapMessage>(monitor_tap_capacity);
  return {MonitorTap{std::move(monitor), std::move(channel.sender)}, std::move(channel.receiver)};
}

void tap_monitor_audio(MonitorTap& tap, std::uint64_t generation, std::uint32_t sample_rate_hz,
                       std::span<const std::int16_t> samples) {
  const std::optional<std::uint64_t> word = tap.monitor->audible_word();
  if (!word) return;
  if (sample_rate_hz < lowest_tap_rate_hz || sample_rate_hz > highest_tap_rate_hz) return;
  if (samples.empty() || tap.monitor->speak_generation() != generation) return;
  // The samples are copied because the forwarder moves the originals on to the worker after this
  // call.
  offer(tap, MonitorTapAudio{std::vector<std::int16_t>(samples.begin(), samples.end()), generation,
                             *word, sample_rate_hz});
}

void tap_monitor_end(MonitorTap& tap, std::uint64_t generation) {
  const std::optional<std::uint64_t> word = tap.monitor->audible_word();
  if (!word || tap.monitor->speak_generation() != generation) return;
  offer(tap, MonitorTapEnd{generation, *word});
}

}  // namespace kelvra::audio
