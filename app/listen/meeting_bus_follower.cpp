/*
 * Keeps one input stream open on the Listen cable from a thread of its own and forwards its audio
 * to the Listen capture. The thread repeats a pass that looks for silence or a lost stream, closes
 * what failed, opens an end again and publishes a status. Two counters decide whose audio counts:
 * the sink generation retires single streams of this follower, the listen generation retires the
 * follower's whole output. The memory handed in outlives a follower, so a later one can begin on
 * the monitor when the capture end was found dead on the same server.
 */
#include "app/listen/meeting_bus_follower.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "audio-routing/capture_delivery_watch.h"
#include "audio-routing/follower_thread.h"
#include "audio-routing/route_endpoints.h"
#include "audio-routing/routing_failure_texts.h"
#include "audio/audio_controller.h"
#include "base/log.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::app::listen {
namespace {

using audio_routing::FollowerShared;
using audio_routing::FollowerStartup;

constexpr const char* hifi_not_ready_text =
    "Hi-Fi Cable is not ready. Open Settings > Audio devices > Setup guide, check both endpoint formats and detect "
    "again; or select system/app capture";
constexpr const char* rates_differ_text =
    "Receive cable sample rates differ; set both ends to stereo 48 kHz or select system/app capture";

// Runs on the stream's capture thread; only atomics and a non-waiting forward.
struct MeetingBusSink {
  std::shared_ptr<const FollowerShared<MeetingBusStatus>> follower;
  // The live counter; `generation` below is the value it had when this stream was opened.
  std::shared_ptr<const std::atomic<std::uint64_t>> sink_generation;
  std::uint64_t generation = 0;
  MeetingBusTarget target;

  void operator()(audio::CaptureChunk chunk) const {
    // A late callback of a closed stream ends here. The first stream gets generation 1, a stall
    // moves the counter to 2 and the next open to 3, so the old sink, still holding 1, no longer
    // matches.
    if (follower->stop.load() || sink_generation->load() != generation) return;
    if (!audio::capture_chunk_is_current(chunk)) return;
    if (target.listen_generation->load() != target.generation) return;
    chunk = audio::tag_capture_chunk(std::move(chunk), target.listen_generation, target.generation);
    // Copied out first, because the chunk is moved away within the call below.
    const auto captured_at = chunk.captured_at;
    const auto outcome = engine::forward_capture_chunk(
        *target.listen_capture, engine::captured_audio_from_chunk(std::move(chunk), engine::CaptureSource::MeetingBus),
        captured_at, engine::ExpectedRoute{target.listen_generation, target.generation});
    if (outcome != engine::ForwardOutcome::Full) return;
    const std::uint64_t dropped = target.dropped->fetch_add(1) + 1;
    // Logs at drop counts that are powers of two, which keeps a long overflow from flooding the
    // log: 1000 drops write 10 lines, the last one at 512.
    if (std::has_single_bit(dropped)) log::failure("KELVRA_BUS capture_queue_dropped_chunks={}", dropped);
  }
};

// The two ends the bus can read: the Listen cable's capture end, and the
// monitor of its render end, in place of a capture end that stays dead (as
// PipeWire's sometimes does after a raised graph cycle) while the sink it
// belongs to plays on.
struct MeetingBusEnds {
  std::string capture;
  std::string monitor;
};

// Runs before each open of the bus, so a changed route or device is picked up at the next attempt
// without a new follower.
Result<MeetingBusEnds> meeting_bus_ends(const audio_routing::AudioRouting& routing) {
  auto routes = routing.routes.current();
  if (!routes) return fail(routes.error());
  if (routes->listen_capture_id.empty()) return fail(ErrorKind::NotSupported, hifi_not_ready_text);
  auto inputs = audio_routing::list_devices_for(routing.controllers, true);
  if (!inputs) return fail(inputs.error());
  auto outputs = audio_routing::list_devices_for(routing.controllers, false);
  if (!outputs) return fail(outputs.error());
  auto listen = audio_routing::resolve_listen_endpoints(*routes, *inputs, *outputs);
  if (!listen) return fail(listen.error());
  // Both ends must agree even though the bus reads one at a time: 48000 against 44100 fails before
  // any stream is opened.
  if (listen->render.rate != listen->capture.rate) return fail(ErrorKind::NotSupported, rates_differ_text);
  // PulseAudio names a sink's monitor source after the sink, with ".monitor" added.
  return MeetingBusEnds{listen->capture.id, listen->render.id + ".monitor"};
}

// Asks for the controller at each open instead of keeping one, for the bus stream and for the
// trial alike.
Result<audio::StreamHandle> open_bus_end(const audio_routing::AudioRouting& routing, const std::string& id,
                                         audio::CaptureSink sink) {
  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  return audio::open_input_stream(*controller, audio::DeviceSelector::by_id(id), std::move(sink),
                                  audio::StreamJob::MeetingAudio);
}

std::uint64_t frames_of(const audio::StreamHandle& stream) {
  const auto& stats = stream.capture_stats();
  // Dropped frames count too: the question is whether the end delivers at all, not whether its
  // audio was taken. A stream without statistics counts as silent.
  return stats ? stats->accepted_frames.load() + stats->dropped_frames.load() : 0;
}

// While the bus reads the monitor of a capture end remembered dead, that
// end is opened beside it now and then, delivering nowhere, for one stall
// wait; once it delivers, later meetings read it again. The meeting under
// way stays on the monitor, which plays.
class CaptureEndTrial {
 public:
  using Clock = std::chrono::steady_clock;

  // True once the capture end has delivered.
  bool run(const audio_routing::AudioRouting& routing, const std::string& capture_id, Clock::time_point now) {
    if (stream_) {
      // Looked at from the call after the opening one, so a new stream has had some time to
      // deliver.
      if (frames_of(*stream_) != 0) {
        stream_.reset();
        return true;
      }
      // Waits until the deadline, unless the stream has stopped and can deliver nothing more.
      if (now < until_ && !audio::stream_has_stopped(*stream_)) return false;
      stream_.reset();
      next_ = now + wait_;
      // The pause doubles with each silent trial: one stall limit after the first, two after the
      // second, then four, never more than longest_stall_wait.
      wait_ = std::min<Clock::duration>(wait_ * 2, audio::longest_stall_wait);
      return false;
    }
    if (next_ && now < *next_) return false;
    auto opened = open_bus_end(routing, capture_id, [](audio::CaptureChunk) {});
    if (!opened) {
      // An end that cannot be opened is tried again after the current pause, which is not doubled
      // here.
      next_ = now + wait_;
      return false;
    }
    stream_.emplace(std::move(opened).value());
    until_ = now + audio::capture_stall_limit;
    return false;
  }

 private:
  std::optional<audio::StreamHandle> stream_;
  // Empty until a trial has failed, so the first one opens at once.
  std::optional<Clock::time_point> next_;
  Clock::time_point until_{};
  Clock::duration wait_ = audio::capture_stall_limit;
};

// Runs until stop is set. No failure ends the loop: it becomes the published status, and the next
// pass tries again. The checks come before the opening, so a stream closed in a pass is replaced
// in that same pass.
void follow_meeting_bus(const audio_routing::AudioRouting& routing,
                        const std::shared_ptr<FollowerShared<MeetingBusStatus>>& shared,
                        const std::shared_ptr<std::atomic<std::uint64_t>>& sink_generation,
                        const MeetingBusTarget& target, MeetingBusMemory& memory, FollowerStartup& startup) {
  std::optional<audio::StreamHandle> stream;
  audio_routing::CaptureDeliveryWatch delivery(std::chrono::steady_clock::now());
  bool monitor = false;  // reading the cable's monitor: its capture end stayed silent
  bool silent = false;   // said so
  std::string capture_id;  // the capture end last resolved
  // The server's cookie, asked for only once the memory matters: a lost
  // stream may mean a server started again.
  std::optional<std::uint32_t> cookie;
  // Asks the server once and keeps the answer. A failed read leaves the cookie empty, so the next
  // call asks again.
  const auto server = [&cookie]() -> std::optional<std::uint32_t> {
    if (!cookie) {
      if (auto read = platform::PulseClient({}, std::chrono::seconds(2)).server_cookie()) cookie = *read;
    }
    return cookie;
  };
  std::optional<CaptureEndTrial> trial;  // while the monitor stands in for a remembered dead end
  auto silence_error = [&] {
    return audio_routing::reconnecting(silent ? "meeting bus " + std::string(audio_routing::still_delivers_nothing_text)
                                              : std::string("meeting bus delivers nothing"));
  };
  while (!shared->stop.load()) {
    const auto now = std::chrono::steady_clock::now();
    if (stream && delivery.stalled(*stream, now)) {
      // The silence as it stood, before the reopen counts afresh.
      const auto silent_ms = delivery.silent_for(now).count();
      delivery.reopened(now);
      // Falling back happens only from the capture end, and nothing in this loop clears `monitor`
      // again, so a follower makes the change at most once.
      const bool fall_back = delivery.dead() && !monitor;
      // Dead on the monitor too: the window says so.
      silent = delivery.dead() && monitor;
      log::failure("KELVRA_BUS stalled silent_ms={}; opened again{}", silent_ms,
                   fall_back ? " on the cable's monitor" : "");
      if (fall_back) {
        // Without a cookie the switch to the monitor still takes place, but it is not remembered
        // for later meetings.
        if (const auto found = server()) memory.found_dead(*found, capture_id);
      }
      monitor = monitor || fall_back;
      // Moved on before the stream is closed, so chunks that still arrive during the close are
      // refused by the sink.
      sink_generation->fetch_add(1);
      stream.reset();
      audio_routing::update_status(shared->status, MeetingBusStatus{.error = silence_error()}, true);
    } else if (stream && silent && !delivery.dead()) {
      // Audio came back on a stream that had been reported silent, so the error is withdrawn
      // without opening it again.
      silent = false;
      audio_routing::update_status(shared->status, MeetingBusStatus{.ready = true}, false);
    }
    if (stream && audio::stream_has_stopped(*stream)) {
      sink_generation->fetch_add(1);
      stream.reset();
      // What is remembered about dead ends is tied to the cookie, and a new server may have
      // another one, so the next use has to read it afresh.
      cookie.reset();
      audio_routing::update_status(
          shared->status, MeetingBusStatus{.error = audio_routing::reconnecting("meeting bus endpoint lost")}, true);
    }
    if (!stream) {
      auto ends = meeting_bus_ends(routing);
      if (ends) {
        capture_id = ends->capture;
        // With nothing remembered, or with the monitor already chosen, the server is not asked at
        // all.
        if (!monitor && !memory.empty()) {
          const auto found = server();
          if (found && memory.dead(*found, capture_id)) {
            log::failure("KELVRA_BUS the cable's capture end {} stayed silent earlier on this server; opening its monitor",
                         capture_id);
            monitor = true;
            // Only a remembered dead end gets a trial; one that fell silent during this meeting
            // does not.
            trial.emplace();
          }
        }
        // The number is fixed before the open, because the sink needs it from its first chunk on.
        const std::uint64_t generation = sink_generation->fetch_add(1) + 1;
        auto opened = open_bus_end(routing, monitor ? ends->monitor : ends->capture,
                                   MeetingBusSink{shared, sink_generation, generation, target});
        if (opened) {
          // The watch needs the handle while it is still in `opened`; the next line moves it out.
          delivery.watch(*opened, std::chrono::steady_clock::now());
          stream.emplace(std::move(opened).value());
        } else {
          // Puts the failure to open where a failure to find the ends would be, so both are
          // reported by the same branch below.
          ends = fail(opened.error());
        }
      }
      if (ends) {
        audio_routing::update_status(shared->status,
                                     silent ? MeetingBusStatus{.error = silence_error()} : MeetingBusStatus{.ready = true},
                                     false);
      } else {
        audio_routing::update_status(shared->status, MeetingBusStatus{.error = ends.error().user_text}, false);
      }
    }
    // A cookie is required because found_alive records the recovery under it.
    if (trial && cookie && trial->run(routing, capture_id, std::chrono::steady_clock::now())) {
      log::failure("KELVRA_BUS the cable's capture end {} delivers again; later meetings read it", capture_id);
      memory.found_alive(*cookie, capture_id);
      trial.reset();
    }
    // By the first signal a status has been published, ready or an error, since the first pass
    // begins without a stream and has to try one.
    startup.signal_once();
    shared->wake.wait_for(audio_routing::follow_interval);
  }
}

}  // namespace

bool same_shown(const MeetingBusStatus& a, const MeetingBusStatus& b) {
  return a.ready == b.ready && a.error == b.error;
}

std::string status_line(const MeetingBusStatus& status) {
  return fmt::format("KELVRA_MEETING_BUS ready={} error={}", status.ready, audio_routing::debug_text(status.error));
}

MeetingBusFollower::MeetingBusFollower(std::shared_ptr<FollowerShared<MeetingBusStatus>> shared,
                                       std::shared_ptr<std::atomic<std::uint64_t>> sink_generation,
                                       std::thread thread)
    : sink_generation_(std::move(sink_generation)), handle_(std::move(shared), std::move(thread)) {}

MeetingBusFollower::~MeetingBusFollower() {
  // Comes before the stop, so the open stream's sink refuses further chunks while the thread is
  // still finishing.
  sink_generation_->fetch_add(1);
  handle_.stop();
}

Result<std::unique_ptr<MeetingBusFollower>> spawn_meeting_bus_follow(
    const audio_routing::AudioRouting& routing, std::shared_ptr<std::atomic<std::uint64_t>> sink_generation,
    MeetingBusTarget target, std::shared_ptr<MeetingBusMemory> memory) {
  auto shared = std::make_shared<FollowerShared<MeetingBusStatus>>(MeetingBusStatus{});
  // The loop uses the memory without a null test. A caller that gives none gets one that lasts
  // only as long as this follower's thread function.
  if (!memory) memory = std::make_shared<MeetingBusMemory>();
  auto thread = audio_routing::start_follower_thread(
      "kelvra-meeting-bus-follow", "meeting bus",
      [routing, shared, sink_generation, target = std::move(target), memory](FollowerStartup& startup) {
        follow_meeting_bus(routing, shared, sink_generation, target, *memory, startup);
      });
  if (!thread) return fail(thread.error());
  return std::make_unique<MeetingBusFollower>(std::move(shared), std::move(sink_generation),
                                              std::move(thread).value());
}

}  // namespace kelvra::app::listen
