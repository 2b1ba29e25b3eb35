/*
 * Converts tapped copies of the Speak audio to the monitor queue's format and queues them, one
 * message at a time, until the tap closes. One conversion state lives across messages, tied to a
 * generation, a monitor word and an output format; audio that does not match it replaces it, and
 * the old tail is dropped. An end message takes the state out, drains its resampler and queues the
 * remainder if the monitor still accepts it.
 */
#include "audio/speak_monitor_task.h"

#include <optional>
#include <variant>
#include <vector>

namespace kelvra::audio {
namespace {

// Whether the tail of `state` may still be queued: the monitor accepts its
// audio and its queue kept the format the state was made for.
bool still_serves(SpeakMonitor& monitor, const MonitorResampler& state) {
  const WorkerResampler& resampler = state.resampler;
  if (!monitor.monitor_accepts(resampler.generation, state.monitor_word)) return false;
  const std::optional<PlaybackFormat> format = monitor.queue().playback_format();
  return format && worker_resampler_serves(resampler, resampler.generation, *format);
}

}  // namespace

boost::asio::awaitable<void> run_speak_monitor_task(Receiver<MonitorTapMessage> tap,
                                                    std::shared_ptr<SpeakMonitor> monitor) {
  PlaybackQueue& queue = monitor->queue();
  const GenerationCounter& speak_generation = monitor->speak_generation_counter();
  std::optional<MonitorResampler> state;
  while (std::optional<MonitorTapMessage> message = co_await tap.receive()) {
    if (const auto* end = std::get_if<MonitorTapEnd>(&*message)) {
      // An end that belongs to other audio must leave the present state alone, or a late end would
      // cut off newer speech.
      if (!state || state->resampler.generation != end->generation || state->monitor_word != end->monitor_word) {
        continue;
      }
      // Taking the state out first means that every exit below leaves none behind, so later audio
      // starts on a fresh clock.
      MonitorResampler ended = std::move(*state);
      state.reset();
      if (!still_serves(*monitor, ended)) continue;
      auto tail = resample_clock_drain(ended.resampler.clock);
      if (!tail) continue;
      const std::vector<float> samples = std::move(tail).value();
      co_await push_all_playback(queue, samples, speak_generation, ended.resampler.generation,
                                 ended.resampler.queue_generation);
      continue;
    }
    const auto& audio = std::get<MonitorTapAudio>(*message);
    if (!monitor->monitor_accepts(audio.generation, audio.monitor_word)) continue;
    const std::optional<PlaybackFormat> format = queue.playback_format();
    if (!format) continue;
    if (!state || state->monitor_word != audio.monitor_word ||
        !worker_resampler_serves(state->resampler, audio.generation, *format)) {
      state = MonitorResampler{new_worker_resampler(audio.generation, *format), audio.monitor_word};
    }
    const std::vector<float> converted =
        resample_clock_feed(state->resampler.clock, audio.samples, audio.sample_rate_hz);
    // The switches can change on other threads during the conversion, so the check is repeated
    // before the generation is recorded and samples are queued.
    if (!monitor->monitor_accepts(audio.generation, audio.monitor_word)) continue;
    monitor->set_last_fed_generation(audio.generation);
    co_await push_all_playback(queue, converted, speak_generation, audio.generation,
                               state->resampler.queue_generation);
  }
}

}  // namespace kelvra::audio
