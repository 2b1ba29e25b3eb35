/*
 * Times one Hi-Fi format configuration and passes its result, success or error alike, to the
 * callback on the calling thread.
 */
#include "app/cable/audio_preflight.h"

#include <chrono>

#include "audio-routing/hifi_format.h"
#include "base/log.h"

namespace kelvra::app::cable {

void run_audio_preflight(const audio_routing::AudioRouting& routing, platform::EndpointFormatControl& formats,
                         const audio_routing::WindowsAudioRoutes& routes, const AudioPreflightDone& done) {
  const auto started = std::chrono::steady_clock::now();
  auto outcome = audio_routing::configure_hifi_format_for(routing, formats, routes);
  // Read before `done` runs, so the callback's own time is not counted; a failed configuration is
  // timed too.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  log::failure("KELVRA_START phase=audio_preflight elapsed_ms={}", elapsed.count());
  done(std::move(outcome));
}

}  // namespace kelvra::app::cable
