/*
 * Plays a reference clip on the listen output from its own thread, and separately opens a
 * recording stream on a chosen input. Device, stream, latency and clip are prepared on the
 * caller's thread, so their failures come back as the return value. The worker then owns stream,
 * queue and audition: it pumps samples into the queue while the stream consumes them. Progress and
 * the final outcome go back through a mutex-guarded status, and destroying the handle requests a
 * stop and joins.
 */
#include "audio-routing/reference_preview.h"

#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "audio-routing/device_lists.h"
#include "audio-routing/device_streams.h"
#include "audio/audition.h"
#include "base/thread_name.h"

namespace kelvra::audio_routing {
namespace {

using Clock = std::chrono::steady_clock;
using audio::RecordingFailure;

constexpr std::uint64_t preview_queue_samples = 384'000;
constexpr auto stall_limit = std::chrono::seconds(3);
constexpr auto idle_pause = std::chrono::milliseconds(5);
// Kept after the queue ran empty on top of the output's latency, so the
// last samples leave the device before the stream closes.
constexpr auto tail_margin = std::chrono::milliseconds(50);

struct PreviewPlayback {
  audio::StreamHandle stream;
  std::shared_ptr<audio::PlaybackQueue> queue;
  audio::Audition audition;
  Clock::duration tail;
};

// Ends on a stop request, a stopped stream, a failed pump, a stall or a finished clip. A stop and
// a clip played to its end both give Ended, so the outcome does not tell them apart.
ReferencePreviewOutcome play_until_done(PreviewPlayback& playback, ReferencePreviewShared& shared) {
  auto last_progress = Clock::now();
  std::uint64_t last_played = 0;
  std::optional<Clock::time_point> empty_since;
  for (;;) {
    if (shared.stop_requested.load()) return ReferencePreviewOutcome::Ended;
    if (audio::stream_has_stopped(playback.stream)) return ReferencePreviewOutcome::OutputStopped;
    const audio::AuditionStep step = audio::pump_audition(playback.audition, *playback.queue);
    if (step.status == audio::AuditionStatus::Failed) return ReferencePreviewOutcome::PlaybackFailed;
    const bool pushed = step.status == audio::AuditionStatus::Progress;

    const auto now = Clock::now();
    const std::uint64_t played = playback.queue->consumed();
    // Movement on either side counts: samples pushed into the queue or consumed from it. Only more
    // than three seconds with neither is a stall.
    if (played != last_played || pushed) last_progress = now;
    last_played = played;
    {
      std::lock_guard lock(shared.mutex);
      shared.status.queued_samples_played = played;
      shared.status.samples_queued = playback.audition.total_pushed;
    }

    // Once the clip is finished and the queue drained, consumption stands still by nature, so this
    // branch waits for the tail and bypasses the stall check.
    if (step.finished && playback.queue->playback_is_drained()) {
      if (!empty_since) empty_since = now;
      if (now - *empty_since >= playback.tail) return ReferencePreviewOutcome::Ended;
    } else if (now - last_progress > stall_limit) {
      return ReferencePreviewOutcome::Stalled;
    }
    // While pushes succeed the loop runs on at once to fill the queue; it pauses only when there
    // was nothing to push.
    if (!pushed) std::this_thread::sleep_for(idle_pause);
  }
}

void run_preview(PreviewPlayback playback, std::shared_ptr<ReferencePreviewShared> shared) {
  set_current_thread_name("kelvra-reference-preview");
  const ReferencePreviewOutcome outcome = play_until_done(playback, *shared);
  { auto closing = std::move(playback.stream); }
  playback.queue->flush_playback();
  // Both fields change under one lock, so a reader does not see a preview that has ended without
  // its outcome.
  std::lock_guard lock(shared->mutex);
  shared->status.running = false;
  shared->status.outcome = outcome;
}

}  // namespace

ReferencePreview::ReferencePreview(std::shared_ptr<ReferencePreviewShared> shared, std::thread thread)
    : shared_(std::move(shared)), thread_(std::move(thread)) {}

// The checks allow for a handle that has been moved from. The worker reads the flag once per
// round, so the join normally lasts about one pump and one pause.
ReferencePreview::~ReferencePreview() {
  if (shared_) shared_->stop_requested.store(true);
  if (thread_.joinable()) thread_.join();
}

Result<ReferencePreview, ReferencePreviewOutcome> start_reference_preview(
    const AudioRouting& routing, std::shared_ptr<const audio::ReferenceClip> clip, const DevicePreference& listen_output) {
  auto device = resolve_listen_output(routing, listen_output);
  if (!device) return fail(ReferencePreviewOutcome::OutputUnavailable);
  auto queue = audio::new_playback_queue(preview_queue_samples);
  // No speak monitor is passed: the preview plays the clip alone.
  auto stream = open_playback_on_device(routing, device->id, queue, nullptr, audio::StreamJob::Audition);
  if (!stream) return fail(ReferencePreviewOutcome::OutputUnavailable);
  queue->set_playback_threshold(0);

  auto latency_frames = audio::stream_output_latency(*stream);
  if (!latency_frames) return fail(ReferencePreviewOutcome::LatencyUnavailable);
  const std::uint32_t rate = stream->rate();
  auto audition = audio::new_audition(std::move(clip), rate);
  if (!audition) return fail(ReferencePreviewOutcome::PlaybackFailed);
  // 4800 frames at 48000 Hz are 100 ms, which with the margin makes a tail of 150 ms. The division
  // is done in double because in integers 4800 / 48000 would be 0.
  const auto tail = std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(static_cast<double>(*latency_frames) / rate)) +
                    tail_margin;

  auto shared = std::make_shared<ReferencePreviewShared>();
  // Needs no lock, as the worker does not exist yet.
  shared->status.output_rate = rate;
  PreviewPlayback playback{std::move(stream).value(), std::move(queue), std::move(*audition), tail};
  try {
    // The worker gets its own reference to the shared state, so the status outlives whichever side
    // lets go first. If no thread can be started, unwinding destroys the playback and with it the
    // stream.
    std::thread thread(run_preview, std::move(playback), shared);
    return ReferencePreview(std::move(shared), std::move(thread));
  } catch (const std::system_error&) {
    return fail(ReferencePreviewOutcome::ThreadFailed);
  }
}

ReferencePreviewStatus reference_io_state(const ReferencePreview& preview) {
  std::lock_guard lock(preview.shared()->mutex);
  return preview.shared()->status;
}

// A failed listing, an unknown device, an ambiguous name and a missing controller all give
// OpenFailed, so the caller cannot tell them apart.
Result<audio::RecordingHandle, RecordingFailure> start_recording_on_device(const AudioRouting& routing,
                                                                           const DevicePreference& preference) {
  auto inputs = list_input_devices(routing);
  if (!inputs) return fail(RecordingFailure::OpenFailed);

  std::optional<std::string> chosen;
  if (preference.kind == DevicePreference::Kind::Id) {
    for (const DeviceEntry& entry : *inputs) {
      if (preference.names_id(entry.id)) {
        chosen = entry.id;
        break;
      }
    }
  } else {
    // A name two inputs share is refused rather than left to chance.
    const std::string name = device_preference_text(preference);
    int matches = 0;
    for (const DeviceEntry& entry : *inputs) {
      if (entry.name == name && ++matches == 1) chosen = entry.id;
    }
    // Two inputs with the same name leave matches at 2 and none leaves 0; both clear the choice. A
    // single match is opened by its id, not its name.
    if (matches != 1) chosen.reset();
  }
  if (!chosen) return fail(RecordingFailure::OpenFailed);

  auto controller = routing.controllers.controller();
  if (!controller) return fail(RecordingFailure::OpenFailed);
  return audio::open_recording_stream(*controller, audio::DeviceSelector::by_id(*chosen));
}

}  // namespace kelvra::audio_routing
