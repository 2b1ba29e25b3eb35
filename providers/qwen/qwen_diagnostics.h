#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "providers/qwen/qwen_messages.h"

// The Qwen client's diagnostic lines on standard error: the configuration the
// server confirmed, and how long speech takes to come back. They only
// report; nothing depends on them.
namespace kelvra::providers {

// One session's latency notes, made when the session is ready. Shared by the
// provider (send_audio stamps the first voiced input) and the session's
// reader (the first speech events and audio); each line is written at most
// once, also when threads race, because every mark is set by one atomic
// exchange or compare-and-exchange. `clock` must outlive the record.
struct QwenLatencyRecord {
  QwenLatencyRecord(const Clock& clock, std::uint64_t session_number)
      : clock(clock), ready_at(clock.steady_now()), session_number(session_number) {}

  // Whole milliseconds since `ready_at`.
  std::uint64_t elapsed_ms() const;

  const Clock& clock;
  const std::chrono::steady_clock::time_point ready_at;
  const std::uint64_t session_number;
  // 0 until the first voiced input; then the milliseconds from `ready_at` to
  // it, plus 1.
  std::atomic<std::uint64_t> first_voice{0};
  std::atomic<bool> audio_seen{false};
  std::atomic<bool> speech_started_seen{false};
  std::atomic<bool> speech_stopped_seen{false};
};

// A mean square of 16-bit samples at 1 % of full scale: 327.68 squared,
// rounded down.
inline constexpr std::int64_t voiced_mean_square = 107'374;

// Whether the mean of the squared 16-bit little-endian samples of `pcm`
// reaches voiced_mean_square. Integer-only and allocation-free; a trailing
// odd byte is ignored, and less than one sample is never voiced.
bool is_voiced_pcm(std::span<const std::uint8_t> pcm);

// send_audio's stamp: the first voiced input of the session sets
// `first_voice` and writes "KELVRA_QWEN_LATENCY session=N
// first_input_voice_ms=T". Does nothing once the stamp is set.
void stamp_first_voice(QwenLatencyRecord& record, std::span<const std::uint8_t> pcm);

// The reader's note on one parsed server text, read by its type. Silent
// until the first voiced input; then the first "speech_started", the first
// "speech_stopped" and the first non-empty audio delta each write one line.
void note_qwen_latency(QwenLatencyRecord& record, const QwenServerEvent& event);

// "KELVRA_QWEN_CONFIG session=N turn_detection=W silence_duration_ms=Some(M)|None builtin_voice=true|false"
std::string qwen_config_line(std::uint64_t session_number, const QwenTurnDetection& turn_detection,
                             bool builtin_voice);

}  // namespace kelvra::providers
