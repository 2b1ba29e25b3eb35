#include "audio/capture_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <system_error>
#include <vector>

#include "audio/audio_failure_texts.h"
#include "base/log.h"
#include "base/thread_name.h"

namespace kelvra::audio {

namespace {

constexpr std::size_t slot_samples = 1024;
// Beyond what capture_ring_span takes at full slots: room for the part
// slots that short writes leave.
constexpr std::size_t spare_slots = 32;
// A ring this large (4,096 slots, 16 MiB) holds the span only up to 42
// channels at 48 kHz; a wider stream's bursts may lose audio.
constexpr std::size_t most_ring_slots = 4096;
constexpr std::uint16_t max_capture_channels = 1024;
constexpr auto statistics_interval = std::chrono::seconds(1);
// The longest the worker sleeps without a wake: bounds how late it notices a
// flag cleared by someone who did not wake it (the stream's state callback).
constexpr auto max_rest = std::chrono::milliseconds(250);

using Clock = std::chrono::steady_clock;

// How long `frames` last at `rate_hz`.
Clock::duration frames_duration(std::uint64_t frames, std::uint32_t rate_hz) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(frames * 1'000'000'000 / rate_hz));
}

struct CaptureSlot {
  std::array<float, slot_samples> samples;
  std::size_t used = 0;
  std::uint64_t first_frame = 0;
  Clock::time_point captured_at;  // of the slot's first frame
};

// Slots for capture_ring_span of the stream's audio and the spares.
std::size_t ring_slots_for(std::uint16_t channels, std::uint32_t rate) {
  const std::size_t frames_per_slot = (slot_samples - slot_samples % channels) / channels;
  const auto span_frames = static_cast<std::size_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(capture_ring_span).count() * rate / 1000);
  return std::min((span_frames + frames_per_slot - 1) / frames_per_slot + spare_slots, most_ring_slots);
}

}  // namespace

// Single producer (the audio callback), single consumer (the worker), one
// allocation. Each index is stored once, after its slot is complete, because
// the other side may read it at any moment.
class CaptureRing {
 public:
  explicit CaptureRing(std::size_t slots) : ring_slots_(slots), slots_(std::make_unique<CaptureSlot[]>(slots)) {}

  // The slot the producer may fill, or null when the ring is full.
  CaptureSlot* writable() {
    std::uint64_t write = write_index_.load(std::memory_order_relaxed);
    if (write - read_index_.load(std::memory_order_acquire) >= ring_slots_) return nullptr;
    return &slots_[write % ring_slots_];
  }
  void publish() { write_index_.fetch_add(1, std::memory_order_release); }
  // Producer side: the slots it may fill before the ring is full.
  std::size_t free_slots() const {
    return ring_slots_ - static_cast<std::size_t>(write_index_.load(std::memory_order_relaxed) -
                                                 read_index_.load(std::memory_order_acquire));
  }

  // The worker sleeps until the frame that completes its next block has
  // been written: one wake per block instead of one per callback, which
  // may bring a few milliseconds at a time. Each side stores, then reads
  // what the other stored; the fences keep the two from both missing.
  void wake_at(std::uint64_t frame) {
    wake_frame_.store(frame, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
  }
  bool wake_due(std::uint64_t written_to) const {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return written_to >= wake_frame_.load(std::memory_order_relaxed);
  }

  std::optional<CaptureSlot> pop() {
    std::uint64_t read = read_index_.load(std::memory_order_relaxed);
    if (read == write_index_.load(std::memory_order_acquire)) return std::nullopt;
    CaptureSlot slot = slots_[read % ring_slots_];
    read_index_.store(read + 1, std::memory_order_release);
    return slot;
  }

 private:
  const std::size_t ring_slots_;
  std::unique_ptr<CaptureSlot[]> slots_;
  std::atomic<std::uint64_t> write_index_{0};
  std::atomic<std::uint64_t> read_index_{0};
  std::atomic<std::uint64_t> wake_frame_{0};
};

CaptureWriter::CaptureWriter(std::shared_ptr<CaptureRing> ring, CaptureFlag running,
                             std::shared_ptr<CaptureStats> stats, std::uint16_t channels, std::uint32_t rate,
                             CaptureWake wake)
    : ring_(std::move(ring)),
      running_(std::move(running)),
      stats_(std::move(stats)),
      channels_(channels),
      rate_(rate),
      wake_(std::move(wake)) {}

CaptureWriter::~CaptureWriter() = default;

std::uint64_t CaptureWriter::write(const float* samples, std::size_t count) {
  if (!running_->load()) return 0;
  if (count % channels_ != 0) {
    std::uint64_t frames = count / channels_;
    stats_->dropped_frames.fetch_add(frames);
    next_frame_ += frames;
    return 0;
  }
  const Clock::time_point first_frame_at = Clock::now() - frames_duration(count / channels_, rate_);
  const std::size_t piece_limit = slot_samples - slot_samples % channels_;
  std::uint64_t accepted = 0;
  for (std::size_t offset = 0; offset < count; offset += piece_limit) {
    const std::size_t piece = std::min(piece_limit, count - offset);
    const std::uint64_t frames = piece / channels_;
    if (CaptureSlot* slot = ring_->writable()) {
      std::copy_n(samples + offset, piece, slot->samples.begin());
      std::fill(slot->samples.begin() + piece, slot->samples.end(), 0.0f);
      slot->used = piece;
      slot->first_frame = next_frame_;
      slot->captured_at = first_frame_at + frames_duration(offset / channels_, rate_);
      ring_->publish();
      accepted += frames;
    } else {
      stats_->dropped_frames.fetch_add(frames);
    }
    // Lost slots still advance the count, so the worker sees the gap.
    next_frame_ += frames;
  }
  stats_->accepted_frames.fetch_add(accepted);
  if (accepted > 0 && ring_->wake_due(next_frame_)) wake_->notify();
  return accepted;
}

std::size_t CaptureWriter::writable_frames() const {
  return ring_->free_slots() * ((slot_samples - slot_samples % channels_) / channels_);
}

namespace {

class CaptureWorker {
 public:
  CaptureWorker(std::shared_ptr<CaptureRing> ring, CaptureFlag running, std::shared_ptr<CaptureStats> stats,
                CaptureWake wake, CaptureSink sink, std::uint32_t rate, std::uint16_t channels, bool diagnostics)
      : ring_(std::move(ring)),
        running_(std::move(running)),
        stats_(std::move(stats)),
        wake_(std::move(wake)),
        sink_(std::move(sink)),
        rate_(rate),
        channels_(channels),
        diagnostics_(diagnostics),
        block_samples_(std::size_t{channels} * std::max<std::uint32_t>(rate / 50, 1)) {
    pending_.reserve(block_samples_ + slot_samples);
  }

  void run() {
    set_current_thread_name("kelvra-capture");
    auto last_line = Clock::now();
    std::uint64_t last_dropped = 0;
    while (running_->load()) {
      std::optional<CaptureSlot> slot = ring_->pop();
      if (!slot) {
        ring_->wake_at(block_end_frame());
        // A slot published before the writer saw the new target came
        // without a wake.
        slot = ring_->pop();
      }
      if (slot) {
        assemble(*slot);
      } else {
        // Sleeps until the writer has written or the flag was cleared; a
        // statistics line that is due still comes on time.
        auto rest = max_rest;
        if (diagnostics_ || stats_->dropped_frames.load() != last_dropped) {
          const auto until_line =
              std::chrono::ceil<std::chrono::milliseconds>(last_line + statistics_interval - Clock::now());
          rest = std::clamp(until_line, std::chrono::milliseconds(1), max_rest);
        }
        wake_->wait_for(rest);
      }
      const auto now = Clock::now();
      const std::uint64_t dropped = stats_->dropped_frames.load();
      if (now - last_line >= statistics_interval && (diagnostics_ || dropped != last_dropped)) {
        log::failure("KELVRA_CAPTURE rate={} channels={} accepted_frames={} dropped_frames={} discontinuities={}",
                     rate_, channels_, stats_->accepted_frames.load(), dropped,
                     stats_->discontinuities.load());
        last_line = now;
        last_dropped = dropped;
      }
    }
  }

 private:
  void assemble(const CaptureSlot& slot) {
    if (has_previous_ && slot.first_frame != next_expected_frame_) {
      pending_.clear();
      block_start_.reset();
      stats_->discontinuities.fetch_add(1);
    }
    next_expected_frame_ = slot.first_frame + slot.used / channels_;
    has_previous_ = true;
    if (!block_start_) block_start_ = slot.captured_at;
    pending_.insert(pending_.end(), slot.samples.begin(), slot.samples.begin() + slot.used);
    while (pending_.size() >= block_samples_) {
      if (!running_->load()) {
        pending_.clear();
        return;
      }
      CaptureChunk chunk{
          .samples = std::vector<float>(pending_.begin(), pending_.begin() + block_samples_),
          .captured_at = *block_start_,
          .stream_alive = running_,
          .target = nullptr,
          .generation = 0,
          .sample_rate = rate_,
          .channels = channels_,
      };
      pending_.erase(pending_.begin(), pending_.begin() + block_samples_);
      sink_(std::move(chunk));
      // What is left came from this slot.
      const std::uint64_t left_from = next_expected_frame_ - pending_.size() / channels_;
      block_start_ = slot.captured_at + frames_duration(left_from - slot.first_frame, rate_);
    }
    if (pending_.empty()) block_start_.reset();
  }

  // The frame whose arrival completes the pending block; before the first
  // slot, any frame.
  std::uint64_t block_end_frame() const {
    if (!has_previous_) return 0;
    return next_expected_frame_ + (block_samples_ - pending_.size()) / channels_;
  }

  std::shared_ptr<CaptureRing> ring_;
  CaptureFlag running_;
  std::shared_ptr<CaptureStats> stats_;
  CaptureWake wake_;
  CaptureSink sink_;
  const std::uint32_t rate_;
  const std::uint16_t channels_;
  const bool diagnostics_;
  const std::size_t block_samples_;
  bool has_previous_ = false;
  std::uint64_t next_expected_frame_ = 0;
  std::vector<float> pending_;
  std::optional<Clock::time_point> block_start_;
};

}  // namespace

void StartedCapture::stop() {
  if (capture_running) capture_running->store(false);
  if (wake) wake->notify();
  if (worker.joinable()) worker.join();
}

Result<StartedCapture> start_capture_writer(std::uint16_t channels, std::uint32_t rate, CaptureSink sink,
                                            const Environment& environment) {
  if (channels == 0 || channels > max_capture_channels || rate == 0) {
    return fail(ErrorKind::InvalidInput, "invalid capture format or capacity");
  }
  auto ring = std::make_shared<CaptureRing>(ring_slots_for(channels, rate));
  auto running = std::make_shared<std::atomic<bool>>(true);
  auto stats = std::make_shared<CaptureStats>();
  const bool diagnostics = environment.contains("KELVRA_AUDIO_DIAGNOSTICS");
  auto event = WakeEvent::create();
  if (!event) return fail(ErrorKind::Io, std::string(capture_worker_failed_text) + ": " + event.error().user_text);
  auto wake = std::make_shared<const WakeEvent>(std::move(event).value());

  StartedCapture started;
  started.writer = std::make_unique<CaptureWriter>(ring, running, stats, channels, rate, wake);
  started.capture_running = running;
  started.stats = stats;
  started.wake = wake;
  try {
    auto worker = std::make_unique<CaptureWorker>(ring, running, stats, wake, std::move(sink), rate, channels,
                                                  diagnostics);
    started.worker = std::thread([worker = std::move(worker)] { worker->run(); });
  } catch (const std::system_error& error) {
    return fail(ErrorKind::Io, std::string(capture_worker_failed_text) + ": " + error.what());
  }
  return started;
}

}  // namespace kelvra::audio
