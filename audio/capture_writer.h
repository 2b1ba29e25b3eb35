#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "audio/capture_chunk.h"
#include "base/environment.h"
#include "base/wake_event.h"
#include "base/result.h"

namespace kelvra::audio {

// The audio a stream's ring holds: a source that hands on a burst this
// long in one go (a Bluetooth or network microphone after a stall) loses
// none of it while the worker catches up. As long as the engine's bound
// for stale audio, the longest burst it passes whole.
inline constexpr std::chrono::milliseconds capture_ring_span{2000};

struct CaptureStats {
  std::atomic<std::uint64_t> accepted_frames{0};
  std::atomic<std::uint64_t> dropped_frames{0};   // ring full, or a callback of a partial frame
  std::atomic<std::uint64_t> discontinuities{0};  // gaps the worker found between slots
};

class CaptureRing;

// Wakes the capture worker: the writer after every write, and whoever clears
// capture_running, so the worker ends at once instead of at its next
// statistics deadline.
using CaptureWake = std::shared_ptr<const WakeEvent>;

// The audio-thread half of one input stream's capture: cuts each callback's
// interleaved samples into ring slots stamped with their first frame index
// and the time of that frame. A callback's last frame counts as captured
// when it runs, its first one its length earlier: the server hands on a
// whole fragment at a time (80 ms on PipeWire), and a block stamped with the
// callback's time would be up to that much late.
// Lives in the input callback's state; write() is the only call and it never
// blocks, allocates or logs.
class CaptureWriter {
 public:
  CaptureWriter(std::shared_ptr<CaptureRing> ring, CaptureFlag running, std::shared_ptr<CaptureStats> stats,
                std::uint16_t channels, std::uint32_t rate, CaptureWake wake);
  ~CaptureWriter();
  CaptureWriter(const CaptureWriter&) = delete;
  CaptureWriter& operator=(const CaptureWriter&) = delete;

  // `count` samples (frames x channels). Returns the frames accepted.
  std::uint64_t write(const float* samples, std::size_t count);

  // How many frames a write would take now without dropping any: for a
  // producer that can hold the rest back (the capture program, whose
  // server keeps what it has not read) rather than lose it.
  std::size_t writable_frames() const;

  // Leaves a gap of one frame before the next write, for a producer that
  // knows its source skipped: the worker then starts a fresh chunk and
  // counts the discontinuity.
  void mark_discontinuity() { ++next_frame_; }

 private:
  std::shared_ptr<CaptureRing> ring_;
  CaptureFlag running_;
  std::shared_ptr<CaptureStats> stats_;
  std::uint16_t channels_;
  std::uint32_t rate_;
  CaptureWake wake_;
  std::uint64_t next_frame_ = 0;
};

struct StartedCapture {
  std::unique_ptr<CaptureWriter> writer;
  CaptureFlag capture_running;
  std::shared_ptr<CaptureStats> stats;
  CaptureWake wake;
  std::thread worker;  // "kelvra-capture"; ends soon after capture_running is cleared

  StartedCapture() = default;
  StartedCapture(StartedCapture&&) noexcept = default;
  StartedCapture& operator=(StartedCapture&&) noexcept = default;
  // A capture dropped before its stream took it over ends its worker.
  ~StartedCapture() { stop(); }
  // Clears capture_running, wakes the worker and waits for it to end.
  void stop();
};

// Starts the capture of one input stream: the ring, its writer and the
// worker thread that hands 20 ms CaptureChunks to `sink`. Fails with
// "invalid capture format or capacity" (0 or more than 1024 channels, rate
// 0) or "capture worker: " + the system's text. `environment` says whether
// KELVRA_AUDIO_DIAGNOSTICS is set (then a statistics line every second).
Result<StartedCapture> start_capture_writer(std::uint16_t channels, std::uint32_t rate, CaptureSink sink,
                                            const Environment& environment = Environment::system());

inline std::uint64_t write_captured(CaptureWriter& writer, const float* samples, std::size_t count) {
  return writer.write(samples, count);
}

}  // namespace kelvra::audio
