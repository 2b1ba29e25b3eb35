/*
 * Gathers the audio device catalog and keeps sending it from a worker loop. Each round reads the
 * device change count, builds and sends one catalog, then waits until a request, a device change
 * or the stop flag calls for the next round. A closed channel on either side ends the loop.
 */
#include "app/workers/venue_catalog.h"

#include <utility>

namespace kelvra::app::workers {

VenueCatalogResult gather_venue_catalog(const audio_routing::AudioRouting& routing) {
  VenueDeviceCatalog catalog;
  auto inputs = audio_routing::list_input_devices(routing);
  if (!inputs) return fail(std::move(inputs.error()));
  catalog.inputs = std::move(inputs).value();
  auto outputs = audio_routing::list_output_devices(routing);
  if (!outputs) return fail(std::move(outputs.error()));
  catalog.outputs = std::move(outputs).value();
  catalog.default_input = audio_routing::default_input_device_id(routing);
  catalog.default_output = audio_routing::default_listen_output(routing);
  return catalog;
}

void run_venue_catalog(VenueCatalogContext context) {
  const audio::DeviceChanges* changes = context.device_changes.get();
  for (;;) {
    if (context.stop->load()) return;
    // Read before building, so a change during the build is built again.
    const std::optional<std::uint64_t> built_at = changes ? changes->count() : std::nullopt;
    if (!context.results.send_blocking(context.gather())) return;
    ReceiveStatus waited = ReceiveStatus::Timeout;
    // A timeout alone does not lead to a build: while the device list is still the one counted in
    // built_at, the wait starts again. A request leaves the loop at once, and the stop flag is
    // tested after each timeout and again before the next build.
    do {
      waited = context.requests.receive_for(context.refresh).status;
      if (waited == ReceiveStatus::Disconnected) return;
    } while (waited == ReceiveStatus::Timeout && audio::device_list_current(changes, built_at) &&
             !context.stop->load());
    // Requests that piled up meanwhile are answered by the next catalog.
    while (context.requests.try_receive().status == ReceiveStatus::Received) {
    }
  }
}

}  // namespace kelvra::app::workers
