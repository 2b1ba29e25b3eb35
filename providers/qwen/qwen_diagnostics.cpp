/*
 * Measures how long a session takes from the first voiced input to the first translated audio, and
 * formats the line for the confirmed configuration. The sending side stamps the first voice into a
 * shared record; the reading side stays silent until that stamp exists, then reports events
 * against it. Both measure from the record's ready time, and atomic marks let the two sides work
 * without a lock.
 */
#include "providers/qwen/qwen_diagnostics.h"

#include <fmt/format.h>

#include "base/log.h"

namespace kelvra::providers {
namespace {

// Sets `flag`; true only for the call that set it.
bool first_time(std::atomic<bool>& flag) { return !flag.exchange(true); }

}  // namespace

std::uint64_t QwenLatencyRecord::elapsed_ms() const {
  const auto elapsed = clock.steady_now() - ready_at;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool is_voiced_pcm(std::span<const std::uint8_t> pcm) {
  const std::size_t samples = pcm.size() / 2;
  if (samples == 0) return false;
  std::int64_t sum_of_squares = 0;
  for (std::size_t index = 0; index < samples; ++index) {
    const auto sample = static_cast<std::int16_t>(pcm[2 * index] | (pcm[2 * index + 1] << 8));
    // Widened to 64 bits because the sum soon outgrows 32: two samples of -32768 already add up to
    // 2^31.
    sum_of_squares += static_cast<std::int64_t>(sample) * sample;
  }
  // Multiplying the threshold avoids a division that would round the mean down. A constant level
  // of 328 has a mean square of 107584 and counts as voiced; 327 gives 106929 and does not.
  return sum_of_squares >= static_cast<std::int64_t>(samples) * voiced_mean_square;
}

void stamp_first_voice(QwenLatencyRecord& record, std::span<const std::uint8_t> pcm) {
  // The stamp is checked first, so once it is set later frames are not scanned.
  if (record.first_voice.load() != 0 || !is_voiced_pcm(pcm)) return;
  const std::uint64_t elapsed = record.elapsed_ms();
  std::uint64_t unset = 0;
  // The added 1 keeps a voice at 0 ms apart from "unset". A thread that loses the race returns
  // here without writing a second line.
  if (!record.first_voice.compare_exchange_strong(unset, elapsed + 1)) return;
  log::failure("KELVRA_QWEN_LATENCY session={} first_input_voice_ms={}", record.session_number, elapsed);
}

void note_qwen_latency(QwenLatencyRecord& record, const QwenServerEvent& event) {
  const std::uint64_t first_voice = record.first_voice.load();
  // Returning before any mark is touched means that speech events or audio from before the first
  // voice do not use up their one line.
  if (first_voice == 0) return;

  if (std::holds_alternative<QwenServerEvent::Ignored>(event.value)) {
    std::atomic<bool>* seen = nullptr;
    if (event.type == "input_audio_buffer.speech_started") seen = &record.speech_started_seen;
    if (event.type == "input_audio_buffer.speech_stopped") seen = &record.speech_stopped_seen;
    if (seen && first_time(*seen)) {
      log::failure("KELVRA_QWEN_LATENCY session={} event={} since_ready_ms={}", record.session_number, event.type,
                   record.elapsed_ms());
    }
    return;
  }
  const auto* audio = std::get_if<QwenServerEvent::Audio>(&event.value);
  // The order matters: first_time sets the mark, so it runs last and an empty delta leaves it free
  // for the first real audio.
  if (!audio || audio->pcm.empty() || !first_time(record.audio_seen)) return;
  const std::uint64_t voice_at = first_voice - 1;
  const std::uint64_t elapsed = record.elapsed_ms();
  // A stored stamp of 1501 means voice at 1500 ms; audio at 2300 ms then reports 800. The
  // comparison keeps the unsigned subtraction from wrapping.
  log::failure("KELVRA_QWEN_LATENCY session={} input_to_first_audio_delta_ms={} speech_stopped_before_audio={}",
               record.session_number, elapsed > voice_at ? elapsed - voice_at : 0,
               record.speech_stopped_seen.load());
}

std::string qwen_config_line(std::uint64_t session_number, const QwenTurnDetection& turn_detection,
                             bool builtin_voice) {
  const std::string silence = turn_detection.silence_duration_ms
                                  ? fmt::format("Some({})", *turn_detection.silence_duration_ms)
                                  : std::string("None");
  return fmt::format("KELVRA_QWEN_CONFIG session={} turn_detection={} silence_duration_ms={} builtin_voice={}",
                     session_number, turn_detection.type, silence, builtin_voice);
}

}  // namespace kelvra::providers
