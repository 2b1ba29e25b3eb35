/*
 * Keeps the state that a venue run publishes and the window reads, behind one mutex.
 * begin_venue_run raises the generation counter under that mutex, and the run's writers go through
 * write_if_current, which compares their generation under the same mutex. A late task of a
 * superseded run can therefore call any writer without disturbing the new run. Readers take a copy
 * through venue_state_snapshot.
 */
#include "app/venue/venue_state.h"

#include <utility>

namespace kelvra::app::venue {
namespace {

using Clock = std::chrono::steady_clock;

// Runs `change` on the state while `generation` is the current run.
template <class Change>
void write_if_current(const VenueShares& shares, std::uint64_t generation, Change change) {
  // The comparison and the change share one lock, so no new run can begin between them. After run
  // 4 has begun, a write for run 3 finds 4 in the counter and returns. The change must not lock
  // the state again, as std::mutex is not recursive.
  std::lock_guard lock(shares.state->mutex);
  if (shares.generation_counter->load() != generation) return;
  change(shares.state->state);
}

// Clearing started_at makes a second call do nothing, so finishing a run and then beginning
// another keeps the measured time. It also lets the next run set its own start.
void freeze_elapsed(VenueState& state) {
  if (!state.started_at) return;
  state.frozen_elapsed = Clock::now() - *state.started_at;
  state.started_at.reset();
}

// An empty list gives an empty string; "A" and "B" with " · " give "A · B".
std::string joined(const std::vector<std::string>& texts, const char* separator) {
  std::string text;
  for (std::size_t index = 0; index < texts.size(); ++index) {
    if (index > 0) text += separator;
    text += texts[index];
  }
  return text;
}

}  // namespace

VenueState default_venue_state() { return VenueState{}; }

std::uint64_t begin_venue_run(const VenueShares& shares, VenuePhase phase) {
  std::lock_guard lock(shares.state->mutex);
  // fetch_add returns the old value, so a counter at 4 becomes 5 and the run gets 5.
  const std::uint64_t generation = shares.generation_counter->fetch_add(1) + 1;
  // Called with the state's lock held, which is allowed because the flush takes the extra queues'
  // lock alone and so follows the lock order.
  flush_venue_playback(shares);
  VenueState& state = shares.state->state;
  state.run_generation = generation;
  state.run_phase = phase;
  state.input_level = 0.0f;
  state.failure_text.clear();
  freeze_elapsed(state);
  return generation;
}

void flush_venue_playback(const VenueShares& shares) {
  shares.primary_queue->flush_playback();
  std::lock_guard lock(shares.extra_queues->mutex);
  for (const auto& queue : shares.extra_queues->queues) queue->flush_playback();
}

// The merged caption lists are copied as pointers, while the per-output views are copied in full.
VenueState venue_state_snapshot(const VenueShares& shares) {
  std::lock_guard lock(shares.state->mutex);
  return shares.state->state;
}

void install_venue_outputs(const VenueShares& shares, std::uint64_t generation,
                           const std::vector<std::shared_ptr<audio::PlaybackQueue>>& queues) {
  write_if_current(shares, generation, [&](VenueState& state) {
    {
      // The first queue is left out because the extra list starts at the second output: three
      // queues leave two here. The zero offset for an empty list avoids stepping past its end.
      std::lock_guard lock(shares.extra_queues->mutex);
      shares.extra_queues->queues.assign(queues.begin() + (queues.empty() ? 0 : 1), queues.end());
    }
    // One empty view per output fixes the range of indexes that record_output_captions accepts.
    state.output_captions.assign(queues.size(), OutputCaptionView{});
  });
}

void mark_venue_outputs_ready(const VenueShares& shares, std::uint64_t generation,
                              const std::vector<std::string>& output_labels, const engine::VenueInputGate& gate) {
  write_if_current(shares, generation, [&](VenueState& state) {
    state.outputs_label = joined(output_labels, " · ");
    // With the gate still closed the phase stays as it is, and mark_venue_output_ready can move it
    // to Running later.
    if (gate.is_open_at(Clock::now())) state.run_phase = VenuePhase::Running;
  });
}

void record_venue_input(const VenueShares& shares, std::uint64_t generation, float level, std::size_t samples,
                        std::uint16_t channels) {
  write_if_current(shares, generation, [&](VenueState& state) {
    state.input_level = level;
    // Samples are counted across channels, so 960 samples in 2 channels add 480 frames. The lower
    // bound of 1 prevents a division by zero.
    state.captured_frames += samples / std::max<std::uint16_t>(channels, 1);
  });
}

void record_venue_playback(const VenueShares& shares, std::uint64_t generation, std::uint64_t played_frames) {
  // Replaces the count instead of adding to it, so the caller passes a running total, unlike the
  // captured frames above.
  write_if_current(shares, generation, [&](VenueState& state) { state.played_frames = played_frames; });
}

// The start time is left alone, so the running time goes on while queued speech is drained.
void mark_venue_draining(const VenueShares& shares, std::uint64_t generation) {
  write_if_current(shares, generation, [](VenueState& state) {
    state.run_phase = VenuePhase::Draining;
    state.input_level = 0.0f;
  });
}

void finish_venue_run(const VenueShares& shares, std::uint64_t generation, const std::optional<std::string>& failure) {
  write_if_current(shares, generation, [&](VenueState& state) {
    state.input_level = 0.0f;
    freeze_elapsed(state);
    if (failure) {
      state.run_phase = VenuePhase::Failed;
      state.failure_text = *failure;
    } else {
      state.run_phase = VenuePhase::Stopped;
    }
  });
}

void record_output_captions(const VenueShares& shares, std::uint64_t generation, std::size_t index,
                            OutputCaptionView view) {
  write_if_current(shares, generation, [&](VenueState& state) {
    // An index beyond the installed outputs is dropped.
    if (index >= state.output_captions.size()) return;
    state.output_captions[index] = std::move(view);
    std::vector<api::CaptionRow> rows;
    std::vector<std::string> lines;
    std::vector<std::string> codes;
    std::vector<api::CaptionRow> labelled;
    std::vector<std::string> originals;
    std::vector<std::string> translations;
    // One output's update rebuilds the merged lists from every output, in output order. Two rows
    // from the first and three from the second give five rows, with lines and codes in the same
    // positions.
    for (const OutputCaptionView& output : state.output_captions) {
      rows.insert(rows.end(), output.rows.begin(), output.rows.end());
      lines.insert(lines.end(), output.lines.begin(), output.lines.end());
      codes.insert(codes.end(), output.codes.begin(), output.codes.end());
      labelled.insert(labelled.end(), output.labelled_rows.begin(), output.labelled_rows.end());
    }
    for (const api::CaptionRow& row : rows) {
      originals.push_back(row.original);
      translations.push_back(row.translation);
    }
    // The joined texts are built from the rows before the rows are moved into the shared list
    // below.
    state.source_text = joined(originals, "\n");
    state.translation_text = joined(translations, "\n");
    // New lists are allocated instead of editing the old ones, because earlier snapshots may still
    // hold those.
    state.caption_rows = std::make_shared<const std::vector<api::CaptionRow>>(std::move(rows));
    state.caption_lines = std::make_shared<const std::vector<std::string>>(std::move(lines));
    state.caption_codes = std::make_shared<const std::vector<std::string>>(std::move(codes));
    state.all_labelled_rows = std::make_shared<const std::vector<api::CaptionRow>>(std::move(labelled));
    ++state.caption_revision;
  });
}

// Leaves started_at set, so an output that connects again does not restart the running time.
void mark_venue_output_connecting(const VenueShares& shares, std::uint64_t generation) {
  write_if_current(shares, generation, [](VenueState& state) { state.run_phase = VenuePhase::Connecting; });
}

void mark_venue_output_ready(const VenueShares& shares, std::uint64_t generation, bool all_ready,
                             bool capture_started, std::chrono::steady_clock::time_point now) {
  write_if_current(shares, generation, [&](VenueState& state) {
    // Both conditions are needed: all outputs ready without capture still shows Connecting, though
    // the running time has already begun.
    state.run_phase = all_ready && capture_started ? VenuePhase::Running : VenuePhase::Connecting;
    if (!state.started_at) state.started_at = now;
  });
}

}  // namespace kelvra::app::venue
