/*
 * Tries to keep one output stream open on the Speak cable while the follower runs, polling on its
 * own thread. Each pass drops a stream that has stopped, tries to open a new one if none is held,
 * then rests until the next pass. The outcome goes into a record shared with the follower handle,
 * which status readers query.
 */
#include "audio-routing/virtual_mic_follower.h"

#include <fmt/format.h>

#include "audio-routing/follower_thread.h"
#include "audio-routing/route_endpoints.h"
#include "audio-routing/routing_failure_texts.h"
#include "audio/audio_controller.h"

namespace kelvra::audio_routing {
namespace {

void follow_virtual_mic(const AudioRouting& routing, const std::shared_ptr<audio::PlaybackQueue>& queue,
                        FollowerShared<VirtualMicStatus>& shared, FollowerStartup& startup) {
  std::optional<audio::StreamHandle> stream;
  while (!shared.stop.load()) {
    if (stream && audio::stream_has_stopped(*stream)) {
      // Resetting the handle closes the stream before the queue is flushed; the same pass then
      // goes on to reopen it, without a rest in between.
      stream.reset();
      queue->flush_playback_and_clear_format();
      update_status(shared.status, VirtualMicStatus{.error = reconnecting("virtual microphone endpoint lost")}, true);
    }
    if (!stream) {
      auto opened = open_speak_cable_output(routing, queue);
      if (opened) {
        const std::uint32_t rate = opened->rate();
        stream.emplace(std::move(opened).value());
        update_status(shared.status, VirtualMicStatus{.rate = rate, .ready = true}, false);
      } else {
        queue->flush_playback_and_clear_format();
        update_status(shared.status, VirtualMicStatus{.error = opened.error().user_text}, false);
      }
    }
    // Reached after a failed open too, so the spawner waits for an attempt, not for a working
    // cable.
    startup.signal_once();
    shared.wake.wait_for(follow_interval);
  }
}

}  // namespace

bool same_shown(const VirtualMicStatus& a, const VirtualMicStatus& b) {
  // The counters stay out, so two records that differ only in reconnects or changes compare as the
  // same.
  return a.ready == b.ready && a.error == b.error && a.rate == b.rate;
}

std::string status_line(const VirtualMicStatus& status) {
  return fmt::format("KELVRA_VIRTUAL_MIC ready={} rate={} error={}", status.ready, status.rate,
                     debug_text(status.error));
}

Result<std::unique_ptr<VirtualMicFollower>> spawn_virtual_mic_follow(const AudioRouting& routing,
                                                                     std::shared_ptr<audio::PlaybackQueue> queue_a) {
  auto shared = std::make_shared<FollowerShared<VirtualMicStatus>>(VirtualMicStatus{});
  auto thread = start_follower_thread(
      "kelvra-virtual-mic-follow", "virtual microphone",
      [routing, queue = std::move(queue_a), shared](FollowerStartup& startup) {
        follow_virtual_mic(routing, queue, *shared, startup);
      });
  if (!thread) return fail(thread.error());
  return std::make_unique<VirtualMicFollower>(std::move(shared), std::move(thread).value());
}

}  // namespace kelvra::audio_routing
