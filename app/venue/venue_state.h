#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/window_types.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "engine/venue_input_gate.h"

namespace kelvra::app::venue {

// Samples of every venue playback queue (two minutes of 48 kHz audio).
inline constexpr std::uint64_t venue_queue_samples = 5'760'000;

enum class VenuePhase : std::uint8_t { Idle = 0, Connecting = 1, Running = 2, Draining = 3, Stopped = 4, Failed = 5 };

using SharedCaptionRows = std::shared_ptr<const std::vector<api::CaptionRow>>;
using SharedTexts = std::shared_ptr<const std::vector<std::string>>;

// What one output's caption task publishes.
struct OutputCaptionView {
  std::vector<api::CaptionRow> rows;
  std::vector<std::string> lines;
  std::vector<std::string> codes;  // per row: the output's target language code, upper case
  std::vector<api::CaptionRow> labelled_rows;  // the target language in front of the translation when N > 1
};

// What the current venue run publishes for the window. The caption lists
// are replaced, never changed, so a snapshot shares them.
struct VenueState {
  std::uint64_t run_generation = 0;
  VenuePhase run_phase = VenuePhase::Idle;
  std::string failure_text;
  std::string source_text;
  std::string translation_text;
  std::string outputs_label;
  std::vector<OutputCaptionView> output_captions;
  SharedCaptionRows caption_rows = std::make_shared<const std::vector<api::CaptionRow>>();
  SharedTexts caption_lines = std::make_shared<const std::vector<std::string>>();
  SharedTexts caption_codes = std::make_shared<const std::vector<std::string>>();
  SharedCaptionRows all_labelled_rows = std::make_shared<const std::vector<api::CaptionRow>>();
  std::uint64_t caption_revision = 0;
  std::chrono::nanoseconds frozen_elapsed{0};
  std::optional<std::chrono::steady_clock::time_point> started_at;
  std::uint64_t captured_frames = 0;
  std::uint64_t played_frames = 0;
  float input_level = 0.0f;
};

VenueState default_venue_state();

// The playback queues of outputs 2 to N of the current run.
struct ExtraQueues {
  std::mutex mutex;
  std::vector<std::shared_ptr<audio::PlaybackQueue>> queues;
};

struct GuardedVenueState {
  std::mutex mutex;
  VenueState state = default_venue_state();
};

// What the venue worker, every run and the window share. Lock order: the
// state's lock before the extra queues' lock.
struct VenueShares {
  std::shared_ptr<audio::GenerationCounter> generation_counter = std::make_shared<audio::GenerationCounter>(0);
  std::shared_ptr<audio::PlaybackQueue> primary_queue = audio::new_playback_queue(venue_queue_samples);
  std::shared_ptr<ExtraQueues> extra_queues = std::make_shared<ExtraQueues>();
  std::shared_ptr<GuardedVenueState> state = std::make_shared<GuardedVenueState>();
};

// A new generation in `phase`: queued speech flushed, the level and failure
// cleared, the running time frozen. Supersedes every older run's writes.
std::uint64_t begin_venue_run(const VenueShares& shares, VenuePhase phase);
void flush_venue_playback(const VenueShares& shares);
VenueState venue_state_snapshot(const VenueShares& shares);

// The writers of run `generation`: each changes nothing once a newer run
// has begun.
void install_venue_outputs(const VenueShares& shares, std::uint64_t generation,
                           const std::vector<std::shared_ptr<audio::PlaybackQueue>>& queues);
void mark_venue_outputs_ready(const VenueShares& shares, std::uint64_t generation,
                              const std::vector<std::string>& output_labels, const engine::VenueInputGate& gate);
void record_venue_input(const VenueShares& shares, std::uint64_t generation, float level, std::size_t samples,
                        std::uint16_t channels);
void record_venue_playback(const VenueShares& shares, std::uint64_t generation, std::uint64_t played_frames);
void mark_venue_draining(const VenueShares& shares, std::uint64_t generation);
// No text: Stopped; a text: Failed with it.
void finish_venue_run(const VenueShares& shares, std::uint64_t generation, const std::optional<std::string>& failure);
void record_output_captions(const VenueShares& shares, std::uint64_t generation, std::size_t index,
                            OutputCaptionView view);
// The gated providers' reports: Connecting while an output connects;
// Running once every output is ready and capture runs; the running time
// starts with the first ready output.
void mark_venue_output_connecting(const VenueShares& shares, std::uint64_t generation);
void mark_venue_output_ready(const VenueShares& shares, std::uint64_t generation, bool all_ready,
                             bool capture_started, std::chrono::steady_clock::time_point now);

}  // namespace kelvra::app::venue
