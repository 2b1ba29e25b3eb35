/*
 * Finds the speak cable's two ends among the listed audio devices by their labels. Each direction
 * is searched separately: a second match is an error, and if either end is missing the result is
 * empty rather than half filled.
 */
#include "audio-routing/vb_cable_endpoints.h"

#include <string_view>

#include "audio-routing/routing_failure_texts.h"
#include "base/ascii.h"

namespace kelvra::audio_routing {

bool is_vb_cable_endpoint(const audio::AudioDevice& record, audio::StreamDirection direction) {
  constexpr std::string_view suffix = "(VB-Audio Virtual Cable)";
  if (record.direction != direction) return false;
  // A sink's monitor carries the sink's name after "Monitor of"; it is the
  // render end heard back, never the cable's capture end.
  if (std::string_view(record.id).ends_with(".monitor")) return false;
  // This comparison is case-sensitive; the ones below work on the lowered label.
  if (!std::string_view(record.label).ends_with(suffix)) return false;
  const std::string lowered = ascii_lower(record.label);
  if (lowered.find("16ch") != std::string::npos || lowered.find("16 ch") != std::string::npos) return false;
  // The cable names its ends from its own side: programs play into "CABLE Input", which is
  // therefore the Output device. Refusing just the opposite name lets a renamed end such as "Desk
  // (VB-Audio Virtual Cable)" through.
  const std::string_view other_end =
      direction == audio::StreamDirection::Output ? "cable output" : "cable input";
  return !lowered.starts_with(other_end);
}

Result<std::optional<std::string>> find_vb_cable_endpoint(const std::vector<audio::AudioDevice>& records,
                                                          audio::StreamDirection direction) {
  std::optional<std::string> found;
  for (const audio::AudioDevice& record : records) {
    if (!is_vb_cable_endpoint(record, direction)) continue;
    if (found) return fail(ErrorKind::InvalidInput, std::string(cable_endpoints_ambiguous_text));
    found = record.id;
  }
  return found;
}

Result<std::optional<WindowsAudioRoutes>> find_cable_endpoints(const std::vector<audio::AudioDevice>& records) {
  auto render = find_vb_cable_endpoint(records, audio::StreamDirection::Output);
  // Ambiguity in one direction is an error even when the other end is missing.
  if (!render) return fail(render.error());
  auto capture = find_vb_cable_endpoint(records, audio::StreamDirection::Input);
  if (!capture) return fail(capture.error());
  if (!*render || !*capture) return std::optional<WindowsAudioRoutes>();
  return std::optional<WindowsAudioRoutes>(WindowsAudioRoutes{
      .speak_render_id = **render, .speak_capture_id = **capture, .listen_render_id = {}, .listen_capture_id = {}});
}

}  // namespace kelvra::audio_routing
