#include "app/listen/meeting_bus_follower.h"

#include <fmt/format.h>

#include <bit>

#include "audio-routing/capture_delivery_watch.h"
#include "audio-routing/follower_thread.h"
#include "audio-routing/route_endpoints.h"
#include "audio-routing/routing_failure_texts.h"
#include "audio/audio_controller.h"
#include "base/log.h"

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
  std::shared_ptr<const std::atomic<std::uint64_t>> sink_generation;
  std::uint64_t generation = 0;
  MeetingBusTarget target;

  void operator()(audio::CaptureChunk chunk) const {
    if (follower->stop.load() || sink_generation->load() != generation) return;
    if (!audio::capture_chunk_is_current(chunk)) return;
    if (target.listen_generation->load() != target.generation) return;
    chunk = audio::tag_capture_chunk(std::move(chunk), target.listen_generation, target.generation);
    const auto captured_at = chunk.captured_at;
    const auto outcome = engine::forward_capture_chunk(
        *target.listen_capture, engine::captured_audio_from_chunk(std::move(chunk), engine::CaptureSource::MeetingBus),
        captured_at, engine::ExpectedRoute{target.listen_generation, target.generation});
    if (outcome != engine::ForwardOutcome::Full) return;
    const std::uint64_t dropped = target.dropped->fetch_add(1) + 1;
    if (std::has_single_bit(dropped)) log::failure("KELVRA_BUS capture_queue_dropped_chunks={}", dropped);
  }
};

// `monitor`: the monitor of the cable's render end, in place of its capture
// end (a source that stays dead, as PipeWire's sometimes does after a
// raised graph cycle, while the sink it listens to plays on).
Result<audio::StreamHandle> open_meeting_bus(const audio_routing::AudioRouting& routing, MeetingBusSink sink,
                                             bool monitor) {
  auto routes = routing.routes.current();
  if (!routes) return fail(routes.error());
  if (routes->listen_capture_id.empty()) return fail(ErrorKind::NotSupported, hifi_not_ready_text);
  auto inputs = audio_routing::list_devices_for(routing.controllers, true);
  if (!inputs) return fail(inputs.error());
  auto outputs = audio_routing::list_devices_for(routing.controllers, false);
  if (!outputs) return fail(outputs.error());
  auto listen = audio_routing::resolve_listen_endpoints(*routes, *inputs, *outputs);
  if (!listen) return fail(listen.error());
  if (listen->render.rate != listen->capture.rate) return fail(ErrorKind::NotSupported, rates_differ_text);
  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  const std::string id = monitor ? listen->render.id + ".monitor" : listen->capture.id;
  return audio::open_input_stream(*controller, audio::DeviceSelector::by_id(id), std::move(sink),
                                  audio::StreamJob::MeetingAudio);
}

void follow_meeting_bus(const audio_routing::AudioRouting& routing,
                        const std::shared_ptr<FollowerShared<MeetingBusStatus>>& shared,
                        const std::shared_ptr<std::atomic<std::uint64_t>>& sink_generation,
                        const MeetingBusTarget& target, FollowerStartup& startup) {
  std::optional<audio::StreamHandle> stream;
  audio_routing::CaptureDeliveryWatch delivery(std::chrono::steady_clock::now());
  bool monitor = false;  // reading the cable's monitor: its capture end stayed silent
  bool silent = false;   // said so
  auto silence_error = [&] {
    return audio_routing::reconnecting(silent ? "meeting bus " + std::string(audio_routing::still_delivers_nothing_text)
                                              : std::string("meeting bus delivers nothing"));
  };
  while (!shared->stop.load()) {
    const auto now = std::chrono::steady_clock::now();
    if (stream && delivery.stalled(*stream, now)) {
      delivery.reopened(now);
      const bool fall_back = delivery.dead() && !monitor;
      // Dead on the monitor too: the window says so.
      silent = delivery.dead() && monitor;
      log::failure("KELVRA_BUS stalled silent_ms={}; opened again{}", delivery.silent_for(now).count(),
                   fall_back ? " on the cable's monitor" : "");
      monitor = monitor || fall_back;
      sink_generation->fetch_add(1);
      stream.reset();
      audio_routing::update_status(shared->status, MeetingBusStatus{.error = silence_error()}, true);
    } else if (stream && silent && !delivery.dead()) {
      silent = false;
      audio_routing::update_status(shared->status, MeetingBusStatus{.ready = true}, false);
    }
    if (stream && audio::stream_has_stopped(*stream)) {
      sink_generation->fetch_add(1);
      stream.reset();
      audio_routing::update_status(
          shared->status, MeetingBusStatus{.error = audio_routing::reconnecting("meeting bus endpoint lost")}, true);
    }
    if (!stream) {
      const std::uint64_t generation = sink_generation->fetch_add(1) + 1;
      auto opened = open_meeting_bus(routing, MeetingBusSink{shared, sink_generation, generation, target}, monitor);
      if (opened) {
        delivery.watch(*opened, std::chrono::steady_clock::now());
        stream.emplace(std::move(opened).value());
        audio_routing::update_status(shared->status,
                                     silent ? MeetingBusStatus{.error = silence_error()} : MeetingBusStatus{.ready = true},
                                     false);
      } else {
        audio_routing::update_status(shared->status, MeetingBusStatus{.error = opened.error().user_text}, false);
      }
    }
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
  sink_generation_->fetch_add(1);
  handle_.stop();
}

Result<std::unique_ptr<MeetingBusFollower>> spawn_meeting_bus_follow(
    const audio_routing::AudioRouting& routing, std::shared_ptr<std::atomic<std::uint64_t>> sink_generation,
    MeetingBusTarget target) {
  auto shared = std::make_shared<FollowerShared<MeetingBusStatus>>(MeetingBusStatus{});
  auto thread = audio_routing::start_follower_thread(
      "kelvra-meeting-bus-follow", "meeting bus",
      [routing, shared, sink_generation, target = std::move(target)](FollowerStartup& startup) {
        follow_meeting_bus(routing, shared, sink_generation, target, startup);
      });
  if (!thread) return fail(thread.error());
  return std::make_unique<MeetingBusFollower>(std::move(shared), std::move(sink_generation),
                                              std::move(thread).value());
}

}  // namespace kelvra::app::listen
